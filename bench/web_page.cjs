// The browser half of bench/web_page.sh: first frame, renderer processor share, tick period.
'use strict';
const {chromium} = require('playwright-core');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');

const pageDir = process.argv[2];
const Seconds = Number(process.env.SECONDS_PER_MEASURE || 10);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function serve(dir) {
  const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm'};
  const server = http.createServer((request, response) => {
    const file = path.join(dir, path.basename(new URL(request.url, 'http://x').pathname) || 'index.html');
    if (!fs.existsSync(file)) return void response.writeHead(404).end();
    response.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// Processor time (user + system, seconds) of every Chromium renderer process.
function rendererTimes() {
  const times = new Map();
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const command = fs.readFileSync(`/proc/${pid}/cmdline`, 'latin1');
      if (!command.includes('chromium') || !command.includes('--type=renderer')) continue;
      const fields = fs.readFileSync(`/proc/${pid}/stat`, 'latin1').split(') ')[1].split(' ');
      times.set(pid, (Number(fields[11]) + Number(fields[12])) / 100);
    } catch (e) { /* gone */ }
  }
  return times;
}

async function rendererShare(seconds) {
  const before = rendererTimes();
  await sleep(seconds * 1000);
  const after = rendererTimes();
  let busiest = 0;
  for (const [pid, t] of after) busiest = Math.max(busiest, t - (before.get(pid) || t));
  return (100 * busiest / seconds).toFixed(1);
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function launch() {
  return chromium.launchPersistentContext(fs.mkdtempSync(path.join(os.tmpdir(), 'lullaway-bench-')), {
    executablePath: '/usr/bin/chromium', headless: true, chromiumSandbox: process.getuid() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    viewport: {width: 1280, height: 1000},
  });
}

async function main() {
  const server = await serve(pageDir);
  const base = `http://127.0.0.1:${server.address().port}/`;

  const firsts = [];
  for (let run = 0; run < 5; ++run) {
    const context = await launch();
    const page = context.pages()[0];
    await page.goto(base);
    await page.waitForFunction(() => window.lullaway && window.lullaway.firstFrameMs !== null);
    firsts.push(await page.evaluate(() => window.lullaway.firstFrameMs));
    await context.close();
  }
  console.log(`first frame after navigation: median ${median(firsts).toFixed(0)} ms of 5 fresh profiles ` +
              `(${firsts.map((t) => t.toFixed(0)).join(', ')}; limit 500 ms)`);

  const context = await launch();
  const page = context.pages()[0];
  await page.goto(base);
  await sleep(3000);
  console.log(`renderer while the title's marker runs: ${await rendererShare(Seconds)} % of a core`);
  await page.keyboard.press('Space');
  await sleep(3000);
  console.log(`renderer while the level announcement waits for Space: ${await rendererShare(Seconds)} % of a core (limit 3 %)`);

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
  await context.close();
  server.close();
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
