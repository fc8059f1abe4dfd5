// The web build on a phone's terms, beside the native build: a benchmark, not a test.
//
//   node tools/web/bench.mjs [--loads N] [--no-demo] [--no-lighthouse]
//                                         (after tools/web/build.sh and a release build)
//
// In headless Chromium (Debian's) on this machine, 390 x 844 at 3x with touch:
// - the bytes sent before the title's first picture (a first visit), and the
//   time to it at 10 Mbit/s with a 40 ms round trip and the CPU slowed 4x
//   (DevTools' network and CPU emulation), median of N first visits;
// - the whole demo played in real time at 4x, with the browser pinned to three
//   cores and then to one (taskset): vsyncs missed, the page's long tasks, and the
//   frames whose own work (update, draw, present) took longer than a vsync;
// - the still title: how busy the page's main thread is, and the browser's CPU;
// - Lighthouse's mobile preset, median of three runs: performance, total blocking
//   time, first and largest paint, longest task;
// - the demo on the page's stepped clock, each frame's update and draw timed by
//   performance.now() inside the page, per screen, beside `glacette --frame-times`.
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
const withDemo = !process.argv.includes('--no-demo');
const withLighthouse = !process.argv.includes('--no-lighthouse');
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
// GLACETTE_WEB: another build's page (an older one, to compare).
const webRoot = process.env.GLACETTE_WEB || path.join(root, 'build/web');
const server = spawn(path.join(root, 'tools/web/serve.py'), ['--port', '0', '--quiet', '--root', webRoot],
                     { stdio: ['ignore', 'pipe', 'inherit'] });
process.on('exit', () => server.kill());
const url = await new Promise((resolve) => server.stdout.on('data', (t) => {
  const m = /http:\/\/127\.0\.0\.1:\d+\//.exec(String(t));
  if (m) resolve(m[0]);
}));
const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid() === 0) args.push('--no-sandbox');
const chromium = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const phone = { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const med = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Chromium on the given cores only: a wrapper, since the browser's own arguments follow.
function launch(cores) {
  let executablePath = chromium;
  if (cores) {
    executablePath = path.join(work, `chromium-${cores}`);
    fs.writeFileSync(executablePath, `#!/bin/sh\nexec taskset -c ${cores} ${chromium} "$@"\n`, { mode: 0o755 });
  }
  return puppeteer.launch({ executablePath, headless: true, args, userDataDir: fs.mkdtempSync(path.join(work, 'profile-')) });
}

async function slowed(page, network) {
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  if (network) {
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 40, downloadThroughput: 10e6 / 8,
                                                         uploadThroughput: 5e6 / 8 });
  }
  return cdp;
}

// A first visit in a fresh context: ms from navigation to the first picture, and
// the bytes that came over the wire before it (headers included).
async function firstVisit(browser, network) {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport(phone);
  await slowed(page, network);
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.firstFrameAt > 0, { timeout: 120000 });
  const r = await page.evaluate(() => {
    const at = Module.firstFrameAt;
    let bytes = performance.getEntriesByType('navigation')[0].transferSize;
    for (const e of performance.getEntriesByType('resource')) if (e.responseEnd <= at) bytes += e.transferSize;
    return { at, bytes };
  });
  await ctx.close();
  return r;
}

// The demo in real time, its input given at the times the script says, with
// every animation frame and long task of the page recorded.
async function realTimeDemo(browser) {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport(phone);
  await page.evaluateOnNewDocument(() => {
    window.benchLong = [];
    new PerformanceObserver((l) => { for (const e of l.getEntries()) window.benchLong.push([e.startTime, e.duration]); })
      .observe({ type: 'longtask', buffered: true });
  });
  await slowed(page, false);
  await page.goto(url + '?seed=7&slow');
  await page.waitForFunction(() => window.Module && Module.firstFrameAt > 0, { timeout: 120000 });
  await page.evaluate(() => Module.glacetteFiles && Module.glacetteFiles.all());
  return page.evaluate(async (text) => {
    const M = window.Module, FRAME = 1000 / 60;
    const frames = [];
    let playing = true;
    const tick = (t) => { frames.push(t); if (playing) requestAnimationFrame(tick); };
    requestAnimationFrame(tick);
    const start = performance.now();
    let due = 0;
    const at = async (ms) => { due += ms; const wait = start + due - performance.now(); if (wait > 0) await new Promise((r) => setTimeout(r, wait)); };
    const touch = (phase, x, y) => M._glacette_touch(phase, 1, x, 1024 - y);
    for (let line of text.split('\n')) {
      line = line.replace(/#.*/, '').trim();
      if (!line) continue;
      const [w, ...a] = line.split(/\s+/);
      const n = a.map(Number);
      if (w === 'wait') await at(n[0] * 1000);
      else if (w === 'tap') { touch(0, n[0], n[1]); await at(FRAME); touch(2, n[0], n[1]); await at(FRAME); }
      else if (w === 'down') touch(0, n[0], n[1]);
      else if (w === 'move') touch(1, n[0], n[1]);
      else if (w === 'up') touch(2, n[0], n[1]);
      else if (w === 'drag') {
        touch(0, n[0], n[1]);
        const k = Math.max(1, Math.round(n[4] * 60));
        for (let i = 1; i <= k; ++i) { await at((n[4] * 1000) / k); touch(1, n[0] + ((n[2] - n[0]) * i) / k, n[1] + ((n[3] - n[1]) * i) / k); }
        touch(2, n[2], n[3]);
        await at(FRAME);
      } else if (w === 'key') { M._glacette_back_key(1); M._glacette_back_key(0); await at(FRAME); }
      else if (w === 'background') M._glacette_visible(0);
      else if (w === 'foreground') M._glacette_visible(1);
    }
    playing = false;
    let missed = 0;
    for (let i = 1; i < frames.length; ++i) missed += Math.max(0, Math.round((frames[i] - frames[i - 1]) / FRAME) - 1);
    const long = window.benchLong.filter(([t]) => t >= start);
    // Each long task named by the longest piece of the game's work inside it, where one
    // was (a frame of the game's over 25 ms counts as one).
    const pieces = (M.slowPieces || []).filter(([t]) => t >= start - 1);
    const named = long.map(([t, d]) => {
      const inside = pieces.filter(([s, , , ms]) => s >= t - 1 && s + ms <= t + d + 1);
      const p = inside.reduce((a, b) => (!a || b[3] > a[3] ? b : a), null);
      return `${d.toFixed(0)} ms at ${((t - start) / 1000).toFixed(1)} s: ${p ? `${p[1]} on ${p[2] || '-'} (${p[3].toFixed(0)} ms)` : 'none of the game\'s work over 25 ms'}`;
    });
    // And the frames that took longest, with the heavy work each did (the game's own account).
    let heavy = [], over = NaN;
    try {
      const rows = new TextDecoder().decode(M.FS.readFile('/frames.csv')).trim().split('\n').slice(1).map((l) => l.split(','));
      // Frames whose own work took longer than a vsync: what the game can answer for,
      // where a missed vsync may be the browser's or the machine's.
      over = rows.filter((f) => +f[3] + +f[4] + +f[5] > FRAME).length;
      heavy = rows.map((f) => [+f[3] + +f[4] + +f[5], `frame ${f[0]} at ${(+f[1]).toFixed(2)} s on ${f[2]}: update ${f[3]}, draw ${f[4]}, present ${f[5]} ms; ${f[7] || ''}`])
        .sort((a, b) => b[0] - a[0]).slice(0, 5).map((r) => r[1]);
    } catch (e) { heavy = [`no frame account: ${e}`]; }
    return { seconds: (performance.now() - start) / 1000, frames: frames.length, missed,
             long: long.length, longest: long.reduce((m, [, d]) => Math.max(m, d), 0), named, heavy, over };
  }, demo).finally(() => ctx.close());
}

// The title standing still: the page's main thread busy time, and every browser
// process's CPU, over a few seconds once its wiggle is over.
async function stillTitle(browser, cpu4x) {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport(phone);
  const cdp = cpu4x ? await slowed(page, false) : await page.createCDPSession();
  await page.goto(url);
  await page.waitForFunction(() => window.Module && Module.firstFrameAt > 0, { timeout: 120000 });
  await page.evaluate(() => Module.glacetteFiles && Module.glacetteFiles.all());
  await sleep(4000);
  await cdp.send('Performance.enable');
  const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  // This browser's processes only: the one puppeteer started and all below it.
  const ticks = () => {
    const stat = new Map();
    for (const pid of fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
      try { stat.set(+pid, fs.readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ')); } catch { /* gone */ }
    }
    const ours = new Set([browser.process().pid]);
    for (let grew = true; grew;) {
      grew = false;
      for (const [pid, f] of stat) if (!ours.has(pid) && ours.has(+f[1])) { ours.add(pid); grew = true; }
    }
    let sum = 0;
    for (const pid of ours) if (stat.has(pid)) sum += +stat.get(pid)[11] + +stat.get(pid)[12];
    return sum / 100;  // USER_HZ
  };
  const b0 = await busy(), c0 = ticks(), t0 = Date.now();
  await sleep(10000);
  const b1 = await busy(), c1 = ticks(), t1 = Date.now();
  await ctx.close();
  const s = (t1 - t0) / 1000;
  return { main: (100 * (b1 - b0)) / s, browser: (100 * (c1 - c0)) / s };
}

async function lighthouseRun() {
  const require2 = createRequire(path.join(root, 'tests/web/package.json'));
  const { default: lighthouse } = await import(require2.resolve('lighthouse'));
  const browser = await launch(null);
  try {
    const port = Number(new URL(browser.wsEndpoint()).port);
    const r = await lighthouse(url, { port, output: 'json', logLevel: 'error', onlyCategories: ['performance'] });
    const a = r.lhr.audits;
    const tasks = (a['long-tasks'] && a['long-tasks'].details && a['long-tasks'].details.items) || [];
    return { score: Math.round(r.lhr.categories.performance.score * 100), tbt: a['total-blocking-time'].numericValue,
             fcp: a['first-contentful-paint'].numericValue, lcp: a['largest-contentful-paint'].numericValue,
             longest: tasks.reduce((m, t) => Math.max(m, t.duration), 0) };
  } finally {
    await browser.close();
  }
}

const browser = await launch(null);
try {
  const visits = [];
  for (let i = 0; i < loads; ++i) visits.push(await firstVisit(browser, true));
  console.log(`bytes before the first picture: ${(med(visits.map((v) => v.bytes)) / 1e6).toFixed(2)} MB`);
  console.log(`first picture, 10 Mbit/s, 40 ms round trip, CPU 4x: median of ${loads} first visits ${med(visits.map((v) => v.at)).toFixed(0)} ms`);

  for (const cores of withDemo ? ['0-2', '0'] : []) {
    const pinned = await launch(cores);
    try {
      const v = await firstVisit(pinned, true);
      const d = await realTimeDemo(pinned);
      const n = cores === '0' ? 'one core' : 'three cores';
      console.log(`CPU 4x, ${n}: first picture ${v.at.toFixed(0)} ms; the demo in real time (${d.seconds.toFixed(0)} s): ` +
                  `${((100 * d.missed) / (d.frames + d.missed)).toFixed(1)}% of vsyncs missed (${d.missed} of ${d.frames + d.missed}), ` +
                  `${d.long} long tasks (longest ${d.longest.toFixed(0)} ms); ${d.over} frames of the game's own work over 16.7 ms`);
      for (const line of d.named) console.log(`  ${line}`);
      console.log('  the longest frames:');
      for (const line of d.heavy) console.log(`    ${line}`);
    } finally {
      await pinned.close();
    }
  }

  const still = await stillTitle(browser, false), still4 = await stillTitle(browser, true);
  console.log(`still title: main thread ${still.main.toFixed(1)}% busy (${still4.main.toFixed(1)}% at CPU 4x); ` +
              `the browser ${still.browser.toFixed(1)}% of a core`);

  if (withLighthouse) {
    // One run's score swings with the machine (a late paint alone can take 20 points
    // off): the median of three, as Lighthouse's own advice on variability has it.
    const runs = [];
    for (let i = 0; i < 3; ++i) runs.push(await lighthouseRun());
    const m = (k) => med(runs.map((r) => r[k]));
    const scores = runs.map((r) => r.score).sort((x, y) => x - y);
    console.log(`Lighthouse mobile, median of ${runs.length} runs: performance ${m('score')} (${scores.join(', ')}), ` +
                `total blocking time ${m('tbt').toFixed(0)} ms, first contentful paint ${m('fcp').toFixed(0)} ms, ` +
                `largest contentful paint ${m('lcp').toFixed(0)} ms, longest task ${Math.max(...runs.map((r) => r.longest)).toFixed(0)} ms ` +
                `(the longest of all runs; simulated 4x)`);
  }

  const page = await browser.newPage();
  await page.setViewport({ width: 768, height: 1024 });
  await page.goto(url + '?manual&bench&seed=7');
  await page.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: 60000 });
  await page.evaluate(() => Module.glacetteFiles && Module.glacetteFiles.all());
  const web = summary(await playDemo(page));
  const nat = nativeRows(work);
  const native = nat ? summary(nat) : new Map();
  const f = (v) => (Number.isFinite(v) ? v.toFixed(2) : '-').padStart(6);
  console.log('\nper frame, ms (web: this Chromium, one thread; native: --frame-times)');
  console.log('screen'.padEnd(14) + 'frames  web update p50   p99 | draw p50   p99   max || native update p50   p99 | draw p50   p99   max || draw web/native');
  for (const [screen, w] of web) {
    const n = native.get(screen) || {};
    console.log(screen.padEnd(14) + String(w.n).padStart(6) + '         ' + f(w.u50) + f(w.u99) + ' |   ' + f(w.d50) + f(w.d99) +
                f(w.dmax) + ' ||            ' + f(n.u50) + f(n.u99) + ' |   ' + f(n.d50) + f(n.d99) + f(n.dmax) +
                ' ||  ' + f(w.d50 / n.d50));
  }
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(work, { recursive: true, force: true });
}
