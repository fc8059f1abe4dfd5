// The web build's frame costs, beside the native build's: a benchmark, not a test.
//
//   node tools/web/bench.mjs [--loads N]       (after tools/web/build.sh and a release build)
//
// In headless Chromium (Debian's) on this machine: the time from navigation to
// the title's first frame (a first visit, then visits from the offline cache),
// and the built-in demo played on the page's stepped clock with each frame's
// update and draw timed by performance.now() inside the page, per screen. The
// native figures come from `glacette --frame-times` over the same demo.
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const require = createRequire(path.join(root, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const loads = Number(process.argv[process.argv.indexOf('--loads') + 1]) || 5;
const demo = /R"\(([\s\S]*?)\)"/.exec(fs.readFileSync(path.join(root, 'platform/desktop/DemoScript.h'), 'utf8'))[1];

function quantile(sorted, q) { return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : NaN; }
function summary(rows) {  // rows: [screen, update, draw]
  const by = new Map();
  for (const [screen, u, d] of rows) {
    if (!by.has(screen)) by.set(screen, { u: [], d: [] });
    by.get(screen).u.push(u);
    by.get(screen).d.push(d);
  }
  const out = new Map();
  for (const [screen, { u, d }] of by) {
    u.sort((a, b) => a - b);
    d.sort((a, b) => a - b);
    out.set(screen, { n: u.length, u50: quantile(u, 0.5), u99: quantile(u, 0.99), d50: quantile(d, 0.5),
                      d99: quantile(d, 0.99), dmax: d[d.length - 1] });
  }
  return out;
}

// The native build's own per-frame report, when it has one.
function nativeRows(work) {
  const program = path.join(root, 'build/release/glacette');
  const help = execFileSync(program, ['--help'], { encoding: 'utf8' });
  if (!help.includes('--frame-times')) return null;
  const csv = path.join(work, 'native.csv');
  execFileSync(program, ['--headless', '--demo', '--seed', '7', '--shots', path.join(work, 'shots'), '--frame-times', csv,
                         '--writable', path.join(work, 'w')], { stdio: 'ignore' });
  const lines = fs.readFileSync(csv, 'utf8').trim().split('\n');
  const head = lines[0].split(',');
  const col = (name) => head.findIndex((h) => h.trim().startsWith(name));
  const [s, u, d] = [col('scene'), col('update'), col('draw')];
  return lines.slice(1).map((l) => l.split(',')).map((f) => [f[s], +f[u], +f[d]]);
}

// Plays a script of the headless runner's kind on the page's stepped clock, as
// the runner does, through the page's own input calls.
async function playDemo(page) {
  return page.evaluate((text) => {
    const FRAME = 1 / 60, M = window.Module;
    const adv = (s) => M._glacette_advance(s);
    const touch = (phase, x, y) => M._glacette_touch(phase, 1, x, 1024 - y);
    for (let line of text.split('\n')) {
      line = line.replace(/#.*/, '').trim();
      if (!line) continue;
      const [w, ...a] = line.split(/\s+/);
      const n = a.map(Number);
      if (w === 'wait') adv(n[0]);
      else if (w === 'tap') { touch(0, n[0], n[1]); adv(FRAME); touch(2, n[0], n[1]); adv(FRAME); }
      else if (w === 'down') touch(0, n[0], n[1]);
      else if (w === 'move') touch(1, n[0], n[1]);
      else if (w === 'up') touch(2, n[0], n[1]);
      else if (w === 'drag') {
        touch(0, n[0], n[1]);
        const k = Math.max(1, Math.round(n[4] / FRAME));
        for (let i = 1; i <= k; ++i) { adv(n[4] / k); touch(1, n[0] + (n[2] - n[0]) * i / k, n[1] + (n[3] - n[1]) * i / k); }
        touch(2, n[2], n[3]);
        adv(FRAME);
      } else if (w === 'key') { M._glacette_back_key(1); M._glacette_back_key(0); adv(FRAME); }
      else if (w === 'background') M._glacette_visible(0);
      else if (w === 'foreground') M._glacette_visible(1);
    }
    return M.frameTimes;
  }, demo);
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'glacette-web-bench-'));
const server = spawn(path.join(root, 'tools/web/serve.py'), ['--port', '0', '--quiet'], { stdio: ['ignore', 'pipe', 'inherit'] });
process.on('exit', () => server.kill());
const url = await new Promise((resolve) => server.stdout.on('data', (t) => {
  const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(t));
  if (m) resolve(m[0]);
}));
const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid() === 0) args.push('--no-sandbox');
const chromium = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: path.join(work, 'profile') });
try {
  const firstFrame = async (page) => {
    await page.goto(url);
    await page.waitForFunction(() => window.Module && Module.firstFrameAt > 0, { timeout: 60000 });
    return page.evaluate(() => Module.firstFrameAt);  // performance.now() counts from the navigation
  };
  const cold = [], warm = [];
  for (let i = 0; i < loads; ++i) {
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    cold.push(await firstFrame(page));
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => navigator.serviceWorker.controller, { timeout: 30000 }).catch(() => {});
    warm.push(await firstFrame(page));
    await ctx.close();
  }
  const med = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)].toFixed(0);
  console.log(`navigation to the title's first frame, median of ${loads}: first visit ${med(cold)} ms, from the offline cache ${med(warm)} ms`);

  const page = await browser.newPage();
  await page.setViewport({ width: 768, height: 1024 });
  await page.goto(url + '?manual&bench&seed=7');
  await page.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: 60000 });
  const web = summary(await playDemo(page));
  const nat = nativeRows(work);
  const native = nat ? summary(nat) : new Map();
  const f = (v) => (Number.isFinite(v) ? v.toFixed(2) : '-').padStart(6);
  console.log('\nper frame, ms (web: this Chromium, one thread; native: --frame-times)');
  console.log('screen'.padEnd(14) + 'frames  web update p50   p99 | draw p50   p99   max || native update p50   p99 | draw p50   p99   max');
  for (const [screen, w] of web) {
    const n = native.get(screen) || {};
    console.log(screen.padEnd(14) + String(w.n).padStart(6) + '         ' + f(w.u50) + f(w.u99) + ' |   ' + f(w.d50) + f(w.d99) +
                f(w.dmax) + ' ||            ' + f(n.u50) + f(n.u99) + ' |   ' + f(n.d50) + f(n.d99) + f(n.dmax));
  }
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(work, { recursive: true, force: true });
}
