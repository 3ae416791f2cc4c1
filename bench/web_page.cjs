// The browser half of bench/web_page.sh: what the first frame waits on, the processor share of
// Chromium's renderer, GPU and audio processes on the title screen, on a waiting screen, and on
// about:blank and two pages that only make frames in the same run, and the play tick's period.
'use strict';
const {chromium} = require('playwright-core');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

const pageDir = process.argv[2];
const Seconds = Number(process.env.SECONDS_PER_MEASURE || 20);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function serve(dir) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                 '.json': 'application/manifest+json', '.webmanifest': 'application/manifest+json', '.png': 'image/png'};
  const server = http.createServer((request, response) => {
    const file = path.join(dir, path.basename(new URL(request.url, 'http://x').pathname) || 'index.html');
    if (!fs.existsSync(file)) return void response.writeHead(404).end();
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Every process of this browser (the one whose command line names `profile`, and all below it),
// by kind: renderer, GPU, audio, other; each with its processor time (user + system, seconds).
function processTimes(profile) {
  const all = new Map();
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'latin1');
      const fields = fs.readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1].split(' ');
      all.set(pid, {command, parent: fields[1], time: (Number(fields[11]) + Number(fields[12])) / 100});
    } catch (e) { /* gone */ }
  }
  const ours = new Set([...all].filter(([, p]) => p.command.includes(profile) && !p.command.includes('--type=')).map(([pid]) => pid));
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, p] of all) {
      if (!ours.has(pid) && ours.has(p.parent)) {
        ours.add(pid);
        grew = true;
      }
    }
  }
  const times = new Map();
  for (const pid of ours) {
    const {command, time} = all.get(pid);
    const kind = command.includes('--type=renderer') ? 'renderer'
      : command.includes('--type=gpu-process') ? 'gpu'
        : command.includes('audio.mojom') ? 'audio' : 'other';
    times.set(pid, {kind, time});
  }
  return times;
}

// Shares of a core over `seconds`, summed by kind; `total` is renderer + GPU + audio.
async function shares(profile, seconds) {
  const before = processTimes(profile);
  await sleep(seconds * 1000);
  const after = processTimes(profile);
  const sum = {renderer: 0, gpu: 0, audio: 0, other: 0};
  for (const [pid, p] of after) sum[p.kind] += p.time - (before.has(pid) ? before.get(pid).time : 0);
  const share = (t) => 100 * t / seconds;
  return {renderer: share(sum.renderer), gpu: share(sum.gpu), audio: share(sum.audio), other: share(sum.other),
          total: share(sum.renderer + sum.gpu + sum.audio)};
}

// The browser's own process and its utilities are shown beside the total: listening for gamepads
// costs there, whatever the page does.
const shareText = (s) => `${s.total.toFixed(2)} % of a core (renderer ${s.renderer.toFixed(2)}, GPU ${s.gpu.toFixed(2)}, ` +
  `audio ${s.audio.toFixed(2)}; the browser's other processes ${s.other.toFixed(2)})`;

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lullaway-bench-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', headless: true, chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--autoplay-policy=no-user-gesture-required'],
    viewport: {width: 1280, height: 1000},
  });
  return {context, profile};
}

async function main() {
  const server = await serve(pageDir);
  const base = `http://127.0.0.1:${server.address().port}/`;

  // The first frame, and what came before it: the wasm file fetched, compiled and instantiated,
  // the program started, its first frame on the canvas.
  const runs = [];
  for (let run = 0; run < 5; ++run) {
    const {context} = await launch();
    const page = context.pages()[0];
    const asked = Date.now();
    await page.goto(base);
    await page.waitForFunction(() => window.lullaway && window.lullaway.firstFrameMs !== null && window.lullaway.titleShownMs !== null);
    const since = Date.now() - asked;
    runs.push(await page.evaluate((since) => {
      const s = window.lullaway;
      const navigation = performance.getEntriesByType('navigation')[0];
      const wasm = performance.getEntriesByType('resource').find((r) => r.name.includes('lullaway.wasm'));
      const script = performance.getEntriesByType('resource').find((r) => r.name.includes('lullaway.js'));
      return {first: s.firstFrameMs, title: s.titleShownMs, titleModeled: s.titleModeledMs, since,
              html: navigation.responseEnd, script: script ? script.responseEnd : NaN,
              wasm: wasm ? wasm.responseEnd : NaN, storageAsked: s.storageAskedMs, storageOpen: s.storageOpenMs,
              ready: s.readyMs};
    }, since));
    await context.close();
  }
  const m = (key) => median(runs.map((r) => r[key])).toFixed(0);
  console.log(`title's first frame after navigation: median ${m('title')} ms of 5 fresh profiles ` +
              `(${runs.map((r) => r.title.toFixed(0)).join(', ')}; from the navigation call ${m('since')} ms)`);
  console.log(`  on the way (medians, ms from navigation): page ${m('html')}, lullaway.js ${m('script')}, ` +
              `lullaway.wasm fetched ${m('wasm')}, compiled ${m('storageAsked')}, storage open ${m('storageOpen')}, ` +
              `running ${m('ready')}, first frame of the canvas ${m('first')}; ` +
              `modeled time of the title's frame ${m('titleModeled')} ms`);

  // Each screen measured alone in one browser; about:blank last, as the floor.
  const {context, profile} = await launch();
  const page = context.pages()[0];
  await page.goto(base);
  await sleep(3000);
  const counts = () => page.evaluate(() => ({frames: window.lullaway.presents, wakes: window.lullaway.wakes}));
  const rates = (a, b) => `${((b.frames - a.frames) / Seconds).toFixed(1)} frames and ${((b.wakes - a.wakes) / Seconds).toFixed(1)} wake-ups a second`;
  let before = await counts();
  const title = await shares(profile, Seconds);
  console.log(`title screen (marker running), ${Seconds} s: ${shareText(title)}; ${rates(before, await counts())}`);
  await page.keyboard.press('Space');
  // After the 10 s for which a key keeps the page listening for gamepads.
  await sleep(12000);
  before = await counts();
  const waiting = await shares(profile, Seconds);
  console.log(`level announcement waiting for Space, from 12 s after the key, ${Seconds} s: ${shareText(waiting)}; ` +
              `${rates(before, await counts())}`);

  await page.keyboard.press('Space');
  await sleep(500);
  const from = await page.evaluate(() => window.lullaway.presentTimes.length);
  await sleep(6000);
  const times = await page.evaluate((from) => window.lullaway.presentTimes.slice(from), from);
  // A tick draws in a few frames close together (the time, the ball); a tick begins with the
  // first frame after a pause.
  const starts = times.filter((t, i) => i === 0 || t - times[i - 1] > 30);
  const periods = starts.slice(1).map((t, i) => t - starts[i]);
  const mean = periods.reduce((a, b) => a + b, 0) / periods.length;
  const sorted = periods.slice().sort((a, b) => a - b);
  const worst = Math.max(...periods.map((p) => Math.abs(p - 109.9)));
  console.log(`play tick period from the canvas's frames: mean ${mean.toFixed(1)} ms over ${periods.length} ticks, ` +
              `5th-95th percentile ${sorted[Math.floor(0.05 * sorted.length)].toFixed(1)}-` +
              `${sorted[Math.floor(0.95 * sorted.length)].toFixed(1)} ms, worst ${worst.toFixed(1)} ms from 109.9 ms (limit ±5 ms)`);

  await page.goto('about:blank');
  await sleep(3000);
  const blank = await shares(profile, Seconds);
  console.log(`about:blank in the same browser, ${Seconds} s: ${shareText(blank)}`);
  // The floor of any page that changes on every display refresh: what a frame costs this
  // browser whatever is drawn in it.
  await page.setContent('<div id="d" style="width:4px;height:4px"></div><script>let i = 0;' +
    'const f = () => { d.style.background = (i++ & 1) ? "red" : "blue"; requestAnimationFrame(f); }; f();</script>');
  await sleep(2000);
  const floor = await shares(profile, Seconds);
  console.log(`a 4-pixel element changed every animation frame, ${Seconds} s: ${shareText(floor)}`);
  // And of the frames alone: an animation-frame loop that changes nothing (in a fresh document,
  // where the last one's loop has stopped).
  await page.goto('about:blank');
  await page.setContent('<script>const f = () => requestAnimationFrame(f); f();</script>');
  await sleep(2000);
  const frames = await shares(profile, Seconds);
  console.log(`an animation-frame loop that changes nothing, ${Seconds} s: ${shareText(frames)}`);
  await context.close();
  server.close();
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
