// The browser test: Debian's Chromium, headless and driven by playwright-core, plays the page
// from a server on 127.0.0.1 that this test starts. Every picture it checks is compared pixel for
// pixel with what web_expected_view works out on the headless machine for the same start clock,
// the same keys at the same modeled moments and the same view size.
// The page also plays for a lullaway-board that this test starts on 127.0.0.1 and stops.
//   node browser_test.cjs PAGE_DIR WEB_EXPECTED_VIEW LULLAWAY_REPLAY LULLAWAY_BOARD
'use strict';
const {chromium} = require('playwright-core');
const {execFileSync, spawn} = require('node:child_process');
const fs = require('node:fs');
const http = require('node:http');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

const [pageDir, expectedView, replayProgram, boardProgram] = process.argv.slice(2);
const Clock = '12:00:00.00';
let passed = 0, failed = 0;

function check(what, ok, detail = '') {
  if (ok) ++passed;
  else ++failed;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}${!ok && detail ? ': ' + detail : ''}`);
}

// The page's folder over HTTP on 127.0.0.1; `served.dir` may change (a new build), and while
// `served.offline` is set every connection is dropped, as with the network gone.
function serve(served) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.webmanifest': 'application/manifest+json', '.png': 'image/png'};
  const server = http.createServer((request, response) => {
    if (served.offline) {
      request.socket.destroy();
      return;
    }
    const pathname = new URL(request.url, 'http://x').pathname;
    const name = pathname.endsWith('/') ? 'index.html' : path.basename(pathname);
    const file = path.join(served.dir, name);
    if (!fs.existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function onPath(program) {
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir, program);
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch (e) { /* not here */ }
  }
  throw new Error(`${program} is not on the PATH`);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function waitFor(page, condition, what, timeout = 20000) {
  try {
    await page.waitForFunction(condition, null, {timeout, polling: 50});
  } catch (e) {
    throw new Error(`timed out waiting for ${what}`);
  }
}

// The view on the canvas now, with the modeled moment of the frame, the keys so far and the score file.
async function snapshot(page) {
  const shot = await page.evaluate(() => {
    const s = window.lullaway, v = s.view;
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(v.x, v.y, v.w, v.h).data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return {at: s.modeledNs, view: v, keys: s.keys.slice(), pixels: btoa(binary), scores: s.readScoreFile()};
  });
  shot.pixels = Buffer.from(shot.pixels, 'base64');
  return shot;
}

// What the canvas must show for `shot`; also the ball's velocity at that moment.
function expected(shot, work) {
  const out = path.join(work, 'expected.rgba');
  const args = [Clock, String(shot.view.w), String(shot.view.h), String(shot.at), out];
  if (shot.scores) {
    const file = path.join(work, 'scores.scr');
    fs.writeFileSync(file, Buffer.from(shot.scores));
    args.push('--scores', file);
  }
  for (const [at, hex] of shot.keys) args.push(`${at}:${hex}`);
  const printed = execFileSync(expectedView, args, {encoding: 'utf8'});
  const [dx, dy] = printed.trim().split(/\s+/).map(Number);
  return {pixels: fs.readFileSync(out), dx, dy};
}

function samePicture(what, shot, work) {
  const want = expected(shot, work);
  let differing = 0;
  if (want.pixels.length === shot.pixels.length) {
    for (let i = 0; i < want.pixels.length; i += 4) {
      if (want.pixels.readUInt32LE(i) !== shot.pixels.readUInt32LE(i)) ++differing;
    }
  }
  check(what, want.pixels.length === shot.pixels.length && differing === 0,
        `${differing} of ${shot.view.w} x ${shot.view.h} pixels differ at ${shot.at} ns`);
  return want;
}

async function tap(page, key, pause = 120) {
  await page.tap(`#pad button[data-key="${key}"]`);
  await sleep(pause);
}

// The game just played, as the page's "Save this game" gives it, replays in the harness to the
// same score file, from no score file as the page's session began.
async function sameInTheHarness(page, work) {
  const download = page.waitForEvent('download');
  await page.click('#save');
  const saved = path.join(work, 'page.rec');
  await (await download).saveAs(saved);
  const dir = path.join(work, 'harness');
  fs.mkdirSync(dir);
  let replayed = true, said = '';
  try {
    execFileSync(path.resolve(replayProgram), [saved], {cwd: dir, stdio: ['ignore', 'ignore', 'pipe']});
  } catch (e) {
    replayed = false;
    said = String(e.stderr);
    fs.copyFileSync(saved, path.join(os.tmpdir(), 'lullaway-browser-failure.rec'));
  }
  const pageScores = Buffer.from(await page.evaluate(() => window.lullaway.readScoreFile()) || []);
  const file = path.join(dir, 'lullaway.scr');
  const harnessScores = fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0);
  check('the game saved in the page replays in the harness to the same score file',
        replayed && pageScores.length > 0 && pageScores.equals(harnessScores),
        `page ${pageScores.toString('latin1')} / harness ${harnessScores.toString('latin1')} ${said}`);
}

// A link carries a recording: one made for the harness plays in the page to the harness's
// picture, with its keys shown as they come; a damaged link and a foreign one are refused whole,
// with the reason on the page and nothing played.
async function replayedFromLinks(context, base, work) {
  const page = await context.newPage();
  try {
    await page.goto(`${base}?clock=${Clock}`);
    await waitFor(page, () => window.lullaway.presents > 0, 'the page');
    const script = ['clock 12:00:00.00', 'wait 1500', 'key space', 'wait 1200', 'key space', 'wait 600', 'key right',
                    'wait 300', 'key down', 'wait 1500', ''].join('\n');
    const link = await page.evaluate((text) => window.lullaway.linkFor(text), script);
    await page.goto('about:blank');
    await page.goto(link);
    await waitFor(page, () => window.lullaway.ended !== null, 'the end of the replay');
    const shot = await snapshot(page);
    const shown = await page.evaluate(() => Array.from(document.querySelectorAll('#replay-keys span'), (s) => s.textContent).join(' '));
    check('a link\'s recording plays with its keys shown', shown === 'space space right down', shown);
    samePicture('a link\'s recording ends on the harness\'s picture', shot, work);

    const packed = link.slice(link.indexOf('#replay=') + 8);
    const damaged = packed.slice(0, 20) + (packed[20] === 'A' ? 'B' : 'A') + packed.slice(21);
    const foreign = await page.evaluate((text) => window.lullaway.linkFor(text), 'Dear diary,\nno game today.\n');
    for (const [what, address] of [['damaged', link.replace(packed, damaged)], ['cut short', link.slice(0, -12)],
                                   ['not base64', link.replace(packed, '%%%')], ['foreign', foreign]]) {
      await page.goto('about:blank');
      await page.goto(address);
      await waitFor(page, () => window.lullaway.replayRefused !== null || window.lullaway.presents > 0, `the ${what} link's answer`);
      const answer = await page.evaluate(() => ({refused: window.lullaway.replayRefused, presents: window.lullaway.presents,
                                                 shown: !document.getElementById('message').hidden}));
      check(`a ${what} link is refused with a message, nothing played`, answer.refused !== null && answer.shown &&
            answer.presents === 0, JSON.stringify(answer));
    }
  } finally {
    await page.close();
  }
}

// Installable (Chromium's own check finds nothing missing) and offline after one visit: the
// title, a game and the score file with the network gone; a new build replaces the kept one on
// the next visit, whole.
async function installedAndOffline(context, base, served, work) {
  const page = await context.newPage();
  try {
    await page.goto(`${base}?clock=${Clock}`);
    await waitFor(page, () => window.lullaway.offlineReady !== null, 'the service worker');
    const cdp = await context.newCDPSession(page);
    const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
    check('Chromium finds the page installable', installabilityErrors.length === 0, JSON.stringify(installabilityErrors));
    const manifest = await cdp.send('Page.getAppManifest');
    check('the manifest reads without errors', manifest.errors.length === 0, JSON.stringify(manifest.errors));

    served.offline = true;
    await page.reload();
    await waitFor(page, () => window.lullaway.modeledMs > 1500, 'the title screen offline');
    await page.keyboard.press('Space');
    await sleep(800);
    const shot = await snapshot(page);
    check('offline, the page comes from the service worker', await page.evaluate(() => navigator.serviceWorker.controller !== null));
    samePicture('offline, the title and a game as the harness has them', shot, work);
    served.offline = false;

    // A new build: the same program under another build's name.
    const next = path.join(work, 'next');
    fs.mkdirSync(next);
    const old = await page.evaluate(() => document.documentElement.dataset.build);
    const renamed = 'f'.repeat(old.length);
    for (const name of fs.readdirSync(served.dir)) {
      const bytes = fs.readFileSync(path.join(served.dir, name));
      const stamped = ['index.html', 'sw.js', 'manifest.webmanifest'].includes(name);
      fs.writeFileSync(path.join(next, name), stamped ? bytes.toString('latin1').split(old).join(renamed) : bytes);
    }
    const before = served.dir;
    served.dir = next;
    await page.goto(`${base}?clock=${Clock}`);
    await waitFor(page, () => window.lullaway.modeledMs > 1000, 'the title screen of the new build');
    const kept = async () => (await page.evaluate(() => caches.keys())).join(' ');
    for (const started = Date.now(); (await kept()) !== 'lullaway-' + renamed && Date.now() - started < 20000;) await sleep(100);
    check('the new build is kept, and it alone', (await kept()) === 'lullaway-' + renamed, await kept());
    served.offline = true;
    await page.reload();
    await waitFor(page, () => window.lullaway.modeledMs > 1000, 'the new build offline');
    const files = await page.evaluate(() => ({build: document.documentElement.dataset.build,
      names: performance.getEntriesByType('resource').map((r) => r.name).filter((n) => /lullaway\.(js|wasm)/.test(n))}));
    check('a new build replaces the kept one whole', files.build === renamed && files.names.length >= 2 &&
          files.names.every((n) => n.endsWith('?v=' + renamed)), JSON.stringify(files));
    served.offline = false;
    served.dir = before;
  } finally {
    served.offline = false;
    await page.close();
  }
}

// A gamepad through a stand-in for navigator.getGamepads: A starts a game, Start the level, the
// D-pad held repeats its arrow, B asks to quit and Y quits, all as in the window; the touch buttons
// step aside meanwhile.
async function gamepad(context, base, work) {
  const page = await context.newPage();
  try {
    await page.addInitScript(() => {
      const pad = {index: 0, id: 'stand-in', connected: true, mapping: 'standard', timestamp: 0,
                   buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0})), axes: [0, 0, 0, 0]};
      window.standInPad = pad;
      Object.defineProperty(navigator, 'getGamepads', {value: () => [pad], configurable: true});
    });
    await page.goto(`${base}?clock=${Clock}`);
    await waitFor(page, () => window.lullaway.modeledMs > 1500, 'the title screen');
    // As the browser says when a pad's first button is pressed.
    await page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
    const hold = (button, down) => page.evaluate(([b, d]) => {
      window.standInPad.buttons[b].pressed = d;
      window.standInPad.buttons[b].value = d ? 1 : 0;
    }, [button, down]);
    const press = async (button, pause) => {
      await hold(button, true);
      await sleep(100);
      await hold(button, false);
      await sleep(pause);
    };
    await press(0, 1000);   // A: Space
    await press(9, 600);    // Start: Space
    await hold(15, true);   // the D-pad's right, held
    await sleep(1100);
    await hold(15, false);
    await sleep(300);
    const aside = await page.evaluate(() => getComputedStyle(document.getElementById('pad')).display);
    await press(1, 600);    // B: Esc
    await press(3, 800);    // Y: y
    const shot = await snapshot(page);
    const names = shot.keys.map((k) => k[1]);
    const rights = names.filter((k) => k === '004d').length;
    const order = names.filter((k, i) => i === 0 || k !== names[i - 1]).join(' ');
    check('the pad gives the window\'s keys, the held D-pad repeating',
          order === '20 004d 1b 79' && names[1] === '20' && rights >= 3, `${names.join(' ')}`);
    check('the touch buttons step aside while the pad is in use', aside === 'none', aside);
    samePicture('the pad\'s game ends as the harness has it', shot, work);
  } finally {
    await page.close();
  }
}

// A game played on the page just opened (twice as fast: a busy machine still wins the first
// level within its 80 ticks): the first level won by taps, one arrow at a time against the ball's velocity as
// the harness has it, and the second lost to the clock. Resolves once the siren has sounded, with
// the loudest sample heard, while the game is about to ask for a name.
async function playToTheTimeOut(page, work) {
  await waitFor(page, () => window.lullaway.modeledMs > 1500, 'the title screen');
  await tap(page, ' ', 800);
  await tap(page, ' ', 300);
  // One arrow at a time against the ball's velocity, as the harness has it at the page's moment,
  // until it rests (a bounce turns a component round, so each step looks again).
  for (let step = 0; step < 24; ++step) {
    const now = await page.evaluate(() => ({at: window.lullaway.modeledNs, view: {w: 4, h: 3}, keys: window.lullaway.keys.slice()}));
    const {dx, dy} = expected(now, work);
    if (dx === 0 && dy === 0) break;
    const key = dx !== 0 ? (dx > 0 ? 'ArrowLeft' : 'ArrowRight') : (dy > 0 ? 'ArrowUp' : 'ArrowDown');
    await tap(page, key, 90);
  }
  await sleep(1500);
  await tap(page, ' ');
  let peak = 0;
  const siren = Date.now();
  while (Date.now() - siren < 40000) {
    const now = await page.evaluate(() => ({tones: window.lullaway.tones.length, peak: window.lullaway.soundPeak()}));
    peak = Math.max(peak, now.peak);
    if (now.tones >= 100) break;
    await sleep(30);
  }
  return peak;
}

// A lullaway-board of the test's own on a free port of 127.0.0.1: its database in `work`, this
// build at /play/, every challenge at the test's clock (so the harness's pictures hold), no rate
// limit. Resolves once it answers; stop() ends it by SIGTERM, as its service would be stopped.
async function startBoard(work) {
  const port = await new Promise((resolve) => {
    const probe = net.createServer().listen(0, '127.0.0.1', () => {
      const {port: free} = probe.address();
      probe.close(() => resolve(free));
    });
  });
  const board = spawn(boardProgram, ['--listen', `127.0.0.1:${port}`, '--db', path.join(work, 'board.sqlite'),
                                     '--page', pageDir, '--challenge-clock', Clock, '--rate-limit', '0'],
                      {stdio: ['ignore', 'ignore', 'pipe']});
  let said = '';
  board.stderr.on('data', (chunk) => { said = (said + chunk).slice(-2000); });
  const exited = new Promise((resolve) => board.on('exit', resolve));
  const url = `http://127.0.0.1:${port}/`;
  const get = (address) => new Promise((resolve, reject) => {
    http.get(address, (response) => {
      let body = '';
      response.on('data', (chunk) => { body += chunk; });
      response.on('end', () => resolve({status: response.statusCode, body}));
    }).on('error', reject);
  });
  const stop = async () => {
    if (board.exitCode !== null || board.signalCode !== null) return;
    board.kill('SIGTERM');
    if (await Promise.race([exited.then(() => true), sleep(10000).then(() => false)])) return;
    board.kill('SIGKILL');
    await exited;
  };
  for (const started = Date.now(); ; await sleep(100)) {
    if (board.exitCode !== null) throw new Error(`lullaway-board ended at its start: ${said}`);
    const answer = await get(url + 'api/scores').catch(() => null);
    if (answer && answer.status === 200) break;
    if (Date.now() - started > 20000) {
      await stop();
      throw new Error(`lullaway-board did not answer within 20 s: ${said}`);
    }
  }
  return {url, stop, scores: async () => JSON.parse((await get(url + 'api/scores')).body)};
}

// The score of `name` in a score file ("NAME",SCORE,... on one line, docs/SCORE_FILE.md), or null.
function scoreOf(scoreFile, name) {
  const text = scoreFile ? Buffer.from(scoreFile).toString('latin1') : '';
  const found = new RegExp(`(?:^|,)"${name}",(\\d+)`).exec(text);
  return found ? Number(found[1]) : null;
}

// A game played to its end for the board, and its name typed: the round ends back at the title
// and the page offers it.
async function finishedForTheBoard(page, address, name, work) {
  await page.goto(address);
  await waitFor(page, () => window.lullaway.board.challenges === 1, 'a challenge from the board');
  await playToTheTimeOut(page, work);
  await waitFor(page, () => document.activeElement === document.getElementById('name'), 'the name field to take the focus');
  await page.fill('#name', name);
  await sleep(200);
  await tap(page, 'Enter', 600);
  await waitFor(page, () => window.lullaway.board.offered, 'the offer to send the game to the board');
}

// The page plays for a board: served by the board at /play/, a game is sent, its rank shown, and
// the board holds it with the score the page's own table has; its replay link opens in the page.
// Then a page served elsewhere and told the board's address (?board=, answered across origins)
// finds the board gone when it sends: it says so, and its own table keeps the game.
async function playedForABoard(context, base, work) {
  const board = await startBoard(work);
  const page = await context.newPage();
  try {
    // A plain server that serves the page at /play/ has no board there: it answers the challenge
    // with 404, and the page plays from its address's clock as anywhere else.
    await page.goto(`${base}play/?clock=${Clock}`);
    await waitFor(page, () => window.lullaway.modeledMs > 3000, 'the title screen at a plain /play/');
    // (The session's recording so far is there only outside a board's rounds.)
    const plain = await page.evaluate(() => Object.assign({recorded: window.lullaway.recording().length > 0}, window.lullaway.board));
    check('a plain server\'s /play/ is no board', plain.address === null && plain.asked === 1 && plain.challenges === 0 &&
          plain.recorded, JSON.stringify(plain));
    samePicture('a plain server\'s /play/ plays as anywhere else', await snapshot(page), work);

    await finishedForTheBoard(page, `${board.url}play/?speed=2`, 'Ada', work);
    const offered = await page.evaluate(() => !document.getElementById('send').hidden);
    check('a finished game is offered to the board', offered);
    await page.click('#send');
    await waitFor(page, () => window.lullaway.board.rank !== null, 'the board\'s answer');
    const shown = await page.evaluate(() => ({text: document.getElementById('board-note').textContent,
                                              button: !document.getElementById('send').hidden}));
    check('the page shows the game\'s place on the board', /at place 1\b/.test(shown.text) && !shown.button, JSON.stringify(shown));
    const local = scoreOf(await page.evaluate(() => window.lullaway.readScoreFile()), 'Ada');
    const entries = (await board.scores()).entries;
    check('the board holds the game with the score the page reached', local > 0 && entries.length === 1 &&
          entries[0].name === 'Ada' && entries[0].score === local, `page ${local}, board ${JSON.stringify(entries)}`);
    // The next game is a round of its own, from a new challenge; quit, it offers nothing.
    await waitFor(page, () => window.lullaway.board.challenges === 2 && window.lullaway.modeledMs > 1500, 'the next round\'s title');
    for (const [key, pause] of [['Space', 1000], ['Space', 600], ['Escape', 600], ['y', 800]]) {
      await page.keyboard.press(key);
      await sleep(pause);
    }
    await waitFor(page, () => window.lullaway.board.challenges === 3, 'the round after the quit game');
    const quit = await page.evaluate(() => ({offered: window.lullaway.board.offered, button: !document.getElementById('send').hidden,
                                             answer: window.lullaway.board.answer}));
    check('a quit game is not offered to the board', !quit.offered && !quit.button && /at place 1\b/.test(quit.answer),
          JSON.stringify(quit));

    // A game whose score makes no place in the page's table asks for no name: the button asks.
    await page.keyboard.press('Space');
    await sleep(1000);
    await page.keyboard.press('Space');
    await waitFor(page, () => window.lullaway.board.offered, 'the offer of a game lost to the clock', 60000);
    page.once('dialog', (dialog) => dialog.accept('Cy'));
    await page.click('#send');
    await waitFor(page, () => window.lullaway.board.sent === 2 && /place|not take|reached/.test(window.lullaway.board.answer),
                  'the board\'s answer to the second game');
    const second = await page.evaluate(() => window.lullaway.board.answer);
    const both = (await board.scores()).entries.map((e) => `${e.rank} ${e.name} ${e.score}`).join(', ');
    check('a game the page asked the name for is on the board under it, below the better one',
          /at place 2\b/.test(second) && both === `1 Ada ${local}, 2 Cy 0`, `${second} / ${both}`);

    await page.goto(`${board.url}games/${entries[0].id}`);
    await waitFor(page, () => window.lullaway && (window.lullaway.replaying || window.lullaway.replayRefused !== null),
                  'the board\'s replay link in the page');
    const opened = await page.evaluate(() => ({replaying: window.lullaway.replaying, refused: window.lullaway.replayRefused}));
    check('the board\'s link to the game plays it in the page', opened.replaying && opened.refused === null, JSON.stringify(opened));

    // Another origin (localhost, not 127.0.0.1): a page and a score file of its own.
    const elsewhere = base.replace('127.0.0.1', 'localhost');
    await finishedForTheBoard(page, `${elsewhere}?speed=2&board=${encodeURIComponent(board.url)}`, 'Bea', work);
    await board.stop();
    await page.click('#send');
    await waitFor(page, () => /could not be reached/.test(window.lullaway.board.answer || ''), 'the page to say the board is gone');
    const kept = scoreOf(await page.evaluate(() => window.lullaway.readScoreFile()), 'Bea');
    check('a board gone before the game is sent: the page says so and keeps the score', kept > 0, `score file: ${kept}`);
  } finally {
    await board.stop();
    await page.close();
  }
}

// The screen kept awake through a stand-in for navigator.wakeLock: not at the title, taken at
// the game's first play tick, taken again when the tab comes back after the browser dropped it,
// and let go once the game has ended and the menu is back.
async function awakeWhilePlaying(context, base) {
  const page = await context.newPage();
  try {
    await page.addInitScript(() => {
      const log = [];
      window.wakeLog = log;
      window.dropWakeLock = null;
      Object.defineProperty(navigator, 'wakeLock', {configurable: true, value: {request() {
        log.push('take');
        const lock = new EventTarget();
        const end = (by) => {
          if (lock.released) return;
          lock.released = true;
          log.push(by);
          lock.dispatchEvent(new Event('release'));
        };
        lock.release = () => Promise.resolve(end('release'));
        window.dropWakeLock = () => end('dropped');
        return Promise.resolve(lock);
      }}});
    });
    await page.goto(`${base}?clock=${Clock}`);
    await waitFor(page, () => window.lullaway.modeledMs > 1500, 'the title screen');
    await page.keyboard.press('Space');
    await sleep(800);
    const announced = await page.evaluate(() => window.wakeLog.join(' '));
    await page.keyboard.press('Space');
    await waitFor(page, () => window.lullaway.wakeLock, 'the wake lock in the game');
    // As the browser does when the tab is hidden, and then says when it is shown again.
    await page.evaluate(() => {
      window.dropWakeLock();
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await waitFor(page, () => window.lullaway.wakeLock, 'the wake lock taken again');
    await page.keyboard.press('Escape');
    await sleep(300);
    await page.keyboard.press('y');
    await waitFor(page, () => !window.lullaway.wakeLock, 'the wake lock let go at the menu', 5000).catch(() => {});
    const log = await page.evaluate(() => window.wakeLog.join(' '));
    check('the screen is kept awake from the game\'s first tick to the menu, and again after the tab comes back',
          announced === '' && log === 'take dropped take release', `before play: "${announced}", then: ${log}`);
  } finally {
    await page.close();
  }
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lullaway-browser-'));
  const served = {dir: pageDir, offline: false};
  const server = await serve(served);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const context = await chromium.launchPersistentContext(path.join(work, 'profile'), {
    executablePath: onPath('chromium'),
    headless: true,
    chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    viewport: {width: 800, height: 600},
    hasTouch: true,
  });
  try {
    const page = context.pages()[0] || await context.newPage();
    page.on('pageerror', (error) => check('no script error', false, String(error)));

    // The title screen, and the keyboard: Space twice and an arrow move the ball as predicted.
    await page.goto(`${base}?clock=${Clock}`);
    await waitFor(page, () => window.lullaway.modeledMs > 3000, 'the title screen');
    samePicture('the title screen is the harness\'s picture', await snapshot(page), work);

    await page.evaluate(() => {
      // A page long enough to scroll, and a note of every key event that reached the browser.
      document.documentElement.style.overflow = 'auto';
      document.body.style.overflow = 'visible';
      document.body.style.height = '3000px';
      window.defaultsLeft = [];
      window.addEventListener('keydown', (event) => { if (!event.defaultPrevented) window.defaultsLeft.push(event.key); });
    });
    await page.keyboard.press('Space');
    await sleep(1200);
    await page.keyboard.press('Space');
    await sleep(400);
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowDown');
    await sleep(700);
    samePicture('Space, Space and arrows move the ball as predicted', await snapshot(page), work);
    const scroll = await page.evaluate(() => ({y: window.scrollY, left: window.defaultsLeft}));
    check('the game\'s keys do not scroll the page', scroll.y === 0 && scroll.left.length === 0,
          `scrolled to ${scroll.y}, keys left to the browser: ${scroll.left.join(' ')}`);

    // A touch on the Space button starts a game.
    await page.goto(`${base}?clock=${Clock}`);
    await waitFor(page, () => window.lullaway.modeledMs > 1500, 'the title screen');
    await tap(page, ' ', 1500);
    const touched = await snapshot(page);
    check('the touch button reached the game as Space', touched.keys.length === 1 && touched.keys[0][1] === '20');
    samePicture('a tap on Space starts a game', touched, work);

    // A level won by taps, the next one lost to the clock, the siren on WebAudio, a name typed
    // into the name field; then a reload, and the board shows it.
    const fast = `${base}?clock=${Clock}&speed=2`;
    await page.goto(fast);
    const peak = await playToTheTimeOut(page, work);
    const sound = await page.evaluate(() => ({tones: window.lullaway.tones, state: window.lullaway.audioState,
                                              dropped: window.lullaway.tonesDropped}));
    const backToBack = sound.tones.every((t, i) => i === 0 || Math.abs(sound.tones[i - 1][2] + sound.tones[i - 1][1] - t[2]) < 1e-9);
    check('the siren\'s tones reach WebAudio back to back', sound.state === 'running' && sound.tones.length >= 100 &&
          sound.dropped === 0 && backToBack, JSON.stringify({state: sound.state, tones: sound.tones.length, dropped: sound.dropped, backToBack}));
    check('the tones sound', peak > 0.05, `peak ${peak}`);
    // Once the siren has ended the audio context sleeps, and the next tone wakes it and sounds.
    await waitFor(page, () => window.lullaway.audioState === 'suspended', 'the audio context to sleep after the siren', 5000)
      .catch(() => {});
    const asleep = await page.evaluate(() => ({state: window.lullaway.audioState, suspensions: window.lullaway.suspensions,
                                               tones: window.lullaway.tones.length}));
    await page.evaluate(() => Module.lullawayPage.tone(1000, 0.3, 1));
    let woken = 0;
    for (const started = Date.now(); Date.now() - started < 2000 && woken <= 0.05;) {
      woken = Math.max(woken, await page.evaluate(() => window.lullaway.soundPeak()));
      await sleep(20);
    }
    const awake = await page.evaluate(() => ({state: window.lullaway.audioState, tones: window.lullaway.tones.length,
                                              dropped: window.lullaway.tonesDropped}));
    check('the audio context sleeps in the silence, and the next tone wakes it and sounds',
          asleep.state === 'suspended' && asleep.suspensions >= 1 && awake.state === 'running' &&
          awake.tones === asleep.tones + 1 && awake.dropped === 0 && woken > 0.05,
          JSON.stringify({asleep, awake, woken}));
    await waitFor(page, () => document.activeElement === document.getElementById('name'), 'the name field to take the focus');
    check('the name field takes the focus when the game asks for a name', true);
    await page.fill('#name', 'Ada');
    await sleep(200);
    await tap(page, 'Enter', 600);
    await waitFor(page, () => document.activeElement !== document.getElementById('name'), 'the name to be taken');
    await sameInTheHarness(page, work);
    await page.goto(fast);
    await waitFor(page, () => window.lullaway.modeledMs > 1500, 'the title screen after the reload');
    await page.keyboard.press('Enter');
    await sleep(800);
    const board = await snapshot(page);
    const kept = board.scores ? Buffer.from(board.scores).toString('latin1') : '';
    check('the score survives the reload', kept.startsWith('"Ada",'), kept);
    samePicture('the board shows it', board, work);

    // The end: the exit sequence, the page says so and offers to play again.
    await page.keyboard.press('Escape');
    await sleep(600);
    await page.keyboard.press('Escape');
    await waitFor(page, () => window.lullaway.ended !== null, 'the end of the program');
    const end = await page.evaluate(() => ({status: window.lullaway.ended, shown: !document.getElementById('ended').hidden,
                                            text: document.getElementById('ended-text').textContent,
                                            focused: document.activeElement.id}));
    check('the end page offers to play again', end.status === 0 && end.shown && end.focused === 'again', JSON.stringify(end));
    await page.click('#again');
    await waitFor(page, () => window.lullaway && window.lullaway.ended === null && window.lullaway.presents > 0, 'a new start');
    check('playing again starts the program afresh', true);

    await replayedFromLinks(context, base, work);
    await installedAndOffline(context, base, served, work);
    await gamepad(context, base, work);
    await playedForABoard(context, base, work);
    await awakeWhilePlaying(context, base);

    // No clicks: a boundary between two tones adds nothing to one tone as long as both, and a
    // run fades in from silence and out into it.
    const clicks = await page.evaluate(async () => {
      const rate = 48000, step = 1 / 582.6;
      async function render(tones) {
        const audio = new OfflineAudioContext(1, rate / 4, rate);
        const voice = new Module.ToneVoice(audio, audio.destination);
        let gap = -1;
        for (const [frequency, steps] of tones) {
          voice.tone(frequency, steps * step, gap);
          gap = 0;
        }
        return (await audio.startRendering()).getChannelData(0);
      }
      const two = await render([[1000, 6], [1000, 6]]), one = await render([[1000, 12]]);
      let difference = 0;
      for (let i = 0; i < two.length; ++i) difference = Math.max(difference, Math.abs(two[i] - one[i]));
      const start = Math.round(0.04 * rate), end = Math.round((0.04 + 12 * step) * rate);
      return {difference, first: Math.abs(one[start]), peak: Math.max(...one.subarray(start, end).map(Math.abs)),
              after: Math.max(...one.subarray(end + Math.round(0.002 * rate)).map(Math.abs))};
    });
    check('a boundary between tones makes no click, runs fade in and out',
          clicks.difference < 1e-4 && clicks.first < 0.02 && clicks.peak > 0.2 && clicks.after < 1e-4, JSON.stringify(clicks));
  } catch (error) {
    const picture = path.join(os.tmpdir(), 'lullaway-browser-failure.png');
    await context.pages()[0].screenshot({path: picture}).catch(() => {});
    check('the browser test ran to its end', false, `${error.message} (the page as it was: ${picture})`);
  } finally {
    await context.close();
    server.close();
    fs.rmSync(work, {recursive: true, force: true});
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

main();
