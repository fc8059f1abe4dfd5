// The web build in a real browser: Debian's Chromium, headless, driven over the
// DevTools protocol. The page runs on a stepped clock (?manual) with the seed the
// native headless runner gets, so after the same input both draw the same frame.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { PNG } from 'pngjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const nativeProgram = process.env.GLACETTE_NATIVE || path.join(root, 'build/release/glacette');
const webRoot = process.env.GLACETTE_WEB || path.join(root, 'build/web');
const SEED = 7;
const FRAME = 1 / 60;
// The turned-sprite loop is the same SSE2 code on both (WebAssembly SIMD in the
// browser); pixman's bilinear filter runs its SSE2 path natively and plain C on
// the web, which may round a channel by one here and there (today they agree to
// the bit).
const TOLERANCE = 2;

// Title, the flavour screen, the first cut, and the Back button to the flavours.
const play = [
  ['wait', 1], ['shot', 'title'],
  ['tap', 638, 377], ['wait', 1.2], ['shot', 'flavour'],
  ['tap', 537, 803], ['wait', 2.9], ['shot', 'cut-start'],
  ['drag', 260, 582, 480, 582, 0.4], ['wait', 2.5], ['shot', 'first-cut'],
  ['back'], ['wait', 1.0], ['shot', 'back-to-flavour'],
];

let server, serverUrl, browser, work, native = {}, titleLater = {}, otherFlavour = {};

function chromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (tools/install-deps.sh --test installs it)');
}

function startServer(dir = webRoot, extra = []) {
  return new Promise((resolve, reject) => {
    const p = spawn(path.join(root, 'tools/web/serve.py'), ['--port', '0', '--quiet', '--root', dir, ...extra],
                    { stdio: ['ignore', 'pipe', 'inherit'] });
    p.on('error', reject);
    p.stdout.setEncoding('utf8');
    p.stdout.on('data', (text) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
      if (m) resolve({ process: p, url: m[0] });
    });
    p.on('exit', (code) => reject(new Error(`the server ended (${code})`)));
  });
}

// The same input for the native runner, as a script of its own.
function scriptText(steps) {
  return steps.map(([kind, ...a]) => (kind === 'back' ? 'key back' : [kind, ...a].join(' '))).join('\n') + '\n';
}

function nativeShots(steps, name) {
  const dir = path.join(work, `native-${name}`);
  const script = path.join(work, `${name}.script`);
  fs.writeFileSync(script, scriptText(steps));
  execFileSync(nativeProgram, ['--headless', '--seed', String(SEED), '--script', script, '--shots', dir,
                               '--writable', path.join(work, `writable-${name}`)], { stdio: 'inherit' });
  const shots = {};
  for (const f of fs.readdirSync(dir)) shots[path.basename(f, '.png')] = PNG.sync.read(fs.readFileSync(path.join(dir, f)));
  return shots;
}

// The page with every package fetched, unless `all` is false: then only the title's
// is sure to be there.
async function openGame(viewport = { width: 768, height: 1024, deviceScaleFactor: 1 }, query = `?manual&seed=${SEED}`,
                        beforeLoad = null, all = true) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  page.logLines = [];
  page.on('console', (m) => page.logLines.push(m.text()));
  await page.setViewport({ ...viewport, hasTouch: true, isMobile: true });
  await page.goto(serverUrl + query);
  await page.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: 60000 });
  if (all) await page.evaluate(() => Module.glacetteFiles.all());
  return page;
}

const advance = (page, s) => page.evaluate((t) => Module._glacette_advance(t), s);

// Design units (origin bottom left) to the page's CSS pixels, through the letterbox.
async function toPage(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('game').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + (x * r.width) / 768, y: r.top + ((1024 - y) * r.height) / 1024 };
}

// Plays the steps with real touch events and the Back button; returns the canvas at each shot.
async function playInPage(page, steps) {
  const shots = {};
  const touch = page.touchscreen;
  for (const [kind, ...a] of steps) {
    if (kind === 'wait') {
      await advance(page, a[0]);
    } else if (kind === 'tap') {
      const p = await toPage(page, a[0], a[1]);
      await touch.touchStart(p.x, p.y);
      await advance(page, FRAME);
      await touch.touchEnd();
      await advance(page, FRAME);
    } else if (kind === 'drag') {
      const [x1, y1, x2, y2, s] = a;
      const start = await toPage(page, x1, y1);
      await touch.touchStart(start.x, start.y);
      const n = Math.max(1, Math.round(s / FRAME));
      for (let i = 1; i <= n; ++i) {
        await advance(page, s / n);
        const p = await toPage(page, x1 + ((x2 - x1) * i) / n, y1 + ((y2 - y1) * i) / n);
        await touch.touchMove(p.x, p.y);
      }
      await touch.touchEnd();
      await advance(page, FRAME);
    } else if (kind === 'back') {
      const before = await page.evaluate(() => Module.backButtons || 0);
      await page.goBack();
      await page.waitForFunction((n) => (Module.backButtons || 0) > n, {}, before);
      await advance(page, FRAME);
    } else if (kind === 'shot') {
      shots[a[0]] = await canvasPixels(page);
    }
  }
  return shots;
}

// The game's picture as the page holds it: its strips of canvas, top first, as one.
function pagePixels() {
  const out = new Uint8ClampedArray(768 * 1024 * 4);
  let at = 0;
  for (const c of document.querySelectorAll('#game canvas')) {
    out.set(c.getContext('2d').getImageData(0, 0, c.width, c.height).data, at);
    at += c.width * c.height * 4;
  }
  return out;
}

async function canvasPixels(page) {
  const b64 = await page.evaluate((take) => {
    const d = new Function(`return (${take})()`)();
    let s = '';
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return btoa(s);
  }, pagePixels.toString());
  return { width: 768, height: 1024, data: Buffer.from(b64, 'base64') };
}

// RGB only: the frame is opaque, and alpha says nothing about what a child sees.
function compare(web, nat) {
  assert.equal(web.width, nat.width);
  assert.equal(web.height, nat.height);
  let worst = 0, off = 0;
  for (let i = 0; i < web.data.length; i += 4) {
    let d = 0;
    for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(web.data[i + c] - nat.data[i + c]));
    if (d > TOLERANCE) ++off;
    worst = Math.max(worst, d);
  }
  return { worst, off };
}

// Samples in an MP3 whose Xing or Info frame carries a LAME tag: all frames less
// the encoder's delay and padding.
function gaplessLength(file) {
  const b = fs.readFileSync(file);
  let at = b.indexOf('Xing');
  if (at < 0) at = b.indexOf('Info');
  assert.ok(at > 0 && (b.readUInt32BE(at + 4) & 1), 'the tune has a frame count');
  const frames = b.readUInt32BE(at + 8);
  const lame = b.indexOf('LAME', at);
  assert.ok(lame > 0, 'the tune has a LAME tag');
  const v = b.readUIntBE(lame + 21, 3);
  return frames * 1152 - (v >> 12) - (v & 0xfff);
}

// A raw request: the path goes out exactly as written, as an attacker would send it.
function get(pathname, headers = {}) {
  const { hostname, port } = new URL(serverUrl);
  return new Promise((resolve, reject) => {
    const req = http.request({ hostname, port, path: pathname, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
    req.end();
  });
}

before(async () => {
  assert.ok(fs.existsSync(path.join(webRoot, 'index.html')), `no web build in ${webRoot}`);
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'glacette-web-test-'));
  native = nativeShots(play, 'play');
  titleLater = nativeShots([['wait', 1], ['wait', 1], ['shot', 'title']], 'title');
  otherFlavour = nativeShots([...play.slice(0, 4), ['tap', 194, 803], ['wait', 2.9], ['shot', 'other']], 'other');
  ({ process: server, url: serverUrl } = await startServer());
  // Even when the run is cut short, the server goes with it.
  process.on('exit', () => server.kill());
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({
    executablePath: chromium(), headless: true, args,
    userDataDir: fs.mkdtempSync(path.join(work, 'profile-')),
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

test('the server sends the right types and compressed copies, and nothing outside the page', async () => {
  const wasm = await get('/glacette.wasm', { 'Accept-Encoding': 'gzip, deflate' });
  assert.equal(wasm.status, 200);
  assert.equal(wasm.headers['content-type'], 'application/wasm');
  assert.equal(wasm.headers['content-encoding'], 'gzip');
  assert.equal((await get('/glacette.wasm')).body.subarray(0, 4).toString('latin1'), '\0asm', 'plain to a client that takes no gzip');
  assert.match((await get('/')).headers['content-type'], /^text\/html/);
  for (const bad of ['/../CMakeLists.txt', '/%2e%2e/CMakeLists.txt', '/..%2fCMakeLists.txt', '/icons/../../web-build/build.ninja',
                     '/.git/config', '/%00index.html', '//etc/passwd', '/..\\CMakeLists.txt'])
    assert.equal((await get(bad)).status, 404, bad);
});

test('title, flavour, first cut and Back draw what the native runner draws', async () => {
  const page = await openGame();
  const shots = await playInPage(page, play);
  // The flavour screen asks for an interstitial: the page only logs it.
  assert.ok(page.logLines.some((l) => l.includes('interstitial requested; the page shows none')), 'interstitial logged');
  for (const name of Object.keys(native)) {
    assert.ok(shots[name], `no ${name} in the page`);
    const { worst, off } = compare(shots[name], native[name]);
    assert.equal(off, 0, `${name}: ${off} pixels differ by more than ${TOLERANCE} (worst ${worst})`);
  }
  await page.close();
});

// Every screen of the game, through the engine's own script player in the page
// (the input is not the browser's here: the pictures are the point).
test('the whole demo draws in the page what it draws natively', async () => {
  const demoText = /R"\(([\s\S]*?)\)"/.exec(fs.readFileSync(path.join(root, 'platform/desktop/DemoScript.h'), 'utf8'))[1];
  const dir = path.join(work, 'native-demo');
  execFileSync(nativeProgram, ['--headless', '--demo', '--seed', String(SEED), '--shots', dir, '--writable',
                               path.join(work, 'writable-demo')], { stdio: 'ignore' });
  const page = await openGame();
  const names = await page.evaluate((t, take) => {
    const pixels = new Function(`return ${take}`)();
    window.shots = new Map();
    Module.onShot = (name) => window.shots.set(name, pixels());
    Module.ccall('glacette_play_script', 'number', ['string'], [t]);
    return [...window.shots.keys()];
  }, demoText, pagePixels.toString());
  const nativeNames = fs.readdirSync(dir).map((f) => path.basename(f, '.png')).sort();
  assert.deepEqual(names.slice().sort(), nativeNames);
  const bad = [];
  for (const name of names) {
    const b64 = await page.evaluate((n) => {
      const d = window.shots.get(n);
      let s = '';
      for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
      return btoa(s);
    }, name);
    const web = { width: 768, height: 1024, data: Buffer.from(b64, 'base64') };
    const { worst, off } = compare(web, PNG.sync.read(fs.readFileSync(path.join(dir, name + '.png'))));
    if (off) bad.push(`${name}: ${off} pixels (worst ${worst})`);
  }
  assert.deepEqual(bad, []);
  await page.close();
});

test('a touch on a phone-shaped page maps through the letterbox', async () => {
  // 390 x 844 at 3x: the picture is letterboxed above and below.
  const page = await openGame({ width: 390, height: 844, deviceScaleFactor: 3 });
  const shots = await playInPage(page, play.slice(0, 5));
  const { worst, off } = compare(shots.flavour, native.flavour);
  assert.equal(off, 0, `flavour: ${off} pixels differ (worst ${worst})`);
  const box = await page.evaluate(() => {
    const b = document.getElementById('game').getBoundingClientRect();
    return [b.left, b.top, b.width, b.height];
  });
  assert.ok(Math.abs(box[2] / box[3] - 0.75) < 0.01 && box[2] <= 390 && box[3] <= 844, `canvas ${box}`);
  await page.close();
});

test('the mouse plays too, on a landscape tablet where the picture is pillarboxed', async () => {
  const page = await openGame({ width: 1180, height: 820, deviceScaleFactor: 2 });
  await advance(page, 1);
  const p = await toPage(page, 638, 377);
  await page.mouse.move(p.x, p.y);
  await page.mouse.down();
  await advance(page, FRAME);
  await page.mouse.up();
  await advance(page, FRAME);
  await advance(page, 1.2);
  const { worst, off } = compare(await canvasPixels(page), native.flavour);
  assert.equal(off, 0, `flavour: ${off} pixels differ (worst ${worst})`);
  await page.close();
});

test('a browser without Web Audio plays on in silence', async () => {
  const page = await openGame(undefined, undefined, () => { delete window.AudioContext; delete window.webkitAudioContext; });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  const shots = await playInPage(page, play.slice(0, 5));
  assert.equal(compare(shots.flavour, native.flavour).off, 0);
  assert.equal(await page.evaluate(() => Module.glacetteAudio === undefined), true);
  assert.deepEqual(errors, []);
  await page.close();
});

test('Escape on the title keeps the page on the title', async () => {
  const page = await openGame();
  await advance(page, 1);
  await page.keyboard.press('Escape');
  await advance(page, 1);
  assert.equal(await page.evaluate(() => Module._glacette_animating()), 1);
  const { off } = compare(await canvasPixels(page), titleLater.title);
  assert.equal(off, 0, 'the title is still shown');
  await page.close();
});

test('sound starts at the first touch, and a hidden page stops the clock and the sound', async () => {
  // The real clock (no ?manual), and no evaluation that counts as a gesture before
  // the touch: puppeteer's own evaluations do, so these go over plain DevTools calls.
  // A context of its own: the origin has been touched in the other tests' pages.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 768, height: 1024, hasTouch: true, isMobile: true });
  const cdp = await page.createCDPSession();
  const look = async (expression) =>
    (await cdp.send('Runtime.evaluate', { expression, returnByValue: true, userGesture: false })).result.value;
  await page.goto(serverUrl);
  for (let i = 0; i < 600 && !(await look('!!(window.Module && Module.framesShown > 0)')); ++i)
    await new Promise((r) => setTimeout(r, 50));
  // The sound device is opened at the first touch, not before.
  const before = await look('[Module.glacetteAudio.ctx, Module.glacetteAudio.unlocked]');
  assert.deepEqual(before, [null, false], 'no sound before a touch');
  const state = () => page.evaluate(() => {
    const a = Module.glacetteAudio;
    return { ctx: a && a.ctx.state, music: !!(a && a.music && a.music.source), time: Module._glacette_time() };
  });
  const p = await toPage(page, 100, 100);
  await page.touchscreen.tap(p.x, p.y);
  await page.waitForFunction(() => Module.glacetteAudio.ctx.state === 'running' && Module.glacetteAudio.music.source,
                             { timeout: 10000 });

  // The tune loops sample-exact: the browser's decode drops the encoder's padding
  // at both ends, as the file's gapless header says, and the source loops the whole buffer.
  const music = await page.evaluate(() => {
    const m = Module.glacetteAudio.music;
    return { length: m.buffer.length, loop: m.source.loop, start: m.source.loopStart, end: m.source.loopEnd };
  });
  assert.deepEqual(music, { length: gaplessLength(path.join(root, 'assets/mainbg.mp3')), loop: true, start: 0, end: 0 });

  const setVisible = (visible) => page.evaluate((v) => {
    Object.defineProperty(document, 'visibilityState', { value: v ? 'visible' : 'hidden', configurable: true });
    Object.defineProperty(document, 'hidden', { value: !v, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, visible);
  await setVisible(false);
  const hidden = await state();
  await new Promise((r) => setTimeout(r, 500));
  const later = await state();
  assert.equal(later.time, hidden.time, 'the clock stands still while hidden');
  assert.equal(await page.evaluate(() => Module._glacette_animating()), 0);
  await page.waitForFunction(() => Module.glacetteAudio.ctx.state === 'suspended');
  assert.equal(later.music, false, 'the music is paused');

  await setVisible(true);
  await page.waitForFunction((t) => Module._glacette_time() > t, {}, later.time);
  await page.waitForFunction(() => Module.glacetteAudio.ctx.state === 'running' && Module.glacetteAudio.music.source);

  // The first step's banner is spoken, with the tune ducked under the words.
  // Each tap once its screen is in place: a slow machine's frames are slow, and a
  // tap in the middle of the slide to the flavours would find input switched off.
  const screen = (name) => page.waitForFunction((n) => Module.ccall('glacette_screen', 'string', [], []) === n, {}, name);
  for (const [x, y, on] of [[638, 377, 'MainScreen'], [537, 803, 'LevelScreen']]) {
    await screen(on);
    const at = await toPage(page, x, y);
    await page.touchscreen.tap(at.x, at.y);
  }
  await page.waitForFunction(() => {
    const a = Module.glacetteAudio;
    return a.voice && a.voice.source && a.musicGain.gain.value < 0.5;
  }, { timeout: 15000 });
  await context.close();
});

// Chromium on Linux shares no files, so share falls back to the download too.
test('save, then share, each download the keepsake as a dated PNG of that moment', async () => {
  const page = await openGame();
  const downloads = fs.mkdtempSync(path.join(work, 'downloads-'));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  // To the last step on the stepped clock, then the buttons by real touches.
  const script = fs.readFileSync(path.join(root, 'tests/e2e/scripts/eating.script'), 'utf8');
  const upToSave = script.slice(0, script.indexOf('tap 384 857'));
  assert.equal(await page.evaluate((t) => Module.ccall('glacette_play_script', 'number', ['string'], [t]), upToSave), 1);
  const downloaded = async (count) => {
    let files = [];
    for (let i = 0; i < 100 && files.length < count; ++i) {
      await new Promise((r) => setTimeout(r, 100));
      files = fs.readdirSync(downloads).filter((f) => !f.endsWith('.crdownload')).sort();
    }
    return files;
  };
  await playInPage(page, [['tap', 384, 857], ['wait', 0.5]]);
  assert.equal((await downloaded(1)).length, 1, 'save downloads');
  // A second apart, so the second name is new (the same second would get the browser's " (1)").
  await new Promise((r) => setTimeout(r, 1000));
  await playInPage(page, [['wait', 1.5], ['tap', 204, 857], ['wait', 0.5]]);
  const files = await downloaded(2);
  assert.equal(files.length, 2, `downloads: ${files}`);
  for (const f of files) {
    assert.match(f, /^Glacette \d{4}-\d{2}-\d{2} \d{2}-\d{2}-\d{2}\.png$/);
    const png = PNG.sync.read(fs.readFileSync(path.join(downloads, f)));
    assert.equal(png.width, 768);
    assert.equal(png.height, 1024);
    // The bitten dessert, not an empty picture: some pixels are opaque.
    let opaque = 0;
    for (let i = 3; i < png.data.length; i += 4) if (png.data[i] === 255) ++opaque;
    assert.ok(opaque > 10000, `${f}: only ${opaque} opaque pixels`);
  }
  await page.close();
});

test('a reload with the network blocked plays from the offline cache', async () => {
  const page = await openGame(undefined, `?seed=${SEED}`);
  await page.evaluate(() => navigator.serviceWorker.ready);
  // The cache fills in the background once the page has what it needs.
  await page.waitForFunction(() => Module.offlineReady === true, { timeout: 60000 });
  await page.setOfflineMode(true);
  await page.goto(serverUrl + `?manual&seed=${SEED}`);
  await page.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: 60000 });
  // Every package, the flavours not chosen on the first visit too.
  await page.evaluate(() => Module.glacetteFiles.all());
  const shots = await playInPage(page, [...play.slice(0, 5), ['tap', 194, 803], ['wait', 2.9], ['shot', 'other']]);
  assert.equal(shots.other && compare(shots.other, otherFlavour.other).off, 0, 'another flavour plays offline too');
  assert.equal(compare(shots.flavour, native.flavour).off, 0, 'the offline page plays on to the flavours');
  await page.setOfflineMode(false);
  await page.close();
});

// Pixels of `web` within TOLERANCE of `nat`, as a fraction of the picture.
function sameFraction(web, nat) {
  let same = 0;
  for (let i = 0; i < web.data.length; i += 4) {
    let d = 0;
    for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(web.data[i + c] - nat.data[i + c]));
    if (d <= TOLERANCE) ++same;
  }
  return same / (web.data.length / 4);
}

test('a step reached before its pictures holds on the last frame with a small ring; a failed fetch is retried and named', async () => {
  // A context of its own: no offline cache answers for the network here.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  let failing = true, asked = 0;
  // The page's own requests only: a service worker's would pass by the interception.
  await page.evaluateOnNewDocument(() => { delete Navigator.prototype.serviceWorker; });
  await page.setRequestInterception(true);
  page.on('request', (r) => {
    if (!r.url().includes('/packages/PlayArea_1-mango.data')) return r.continue();
    ++asked;
    if (failing) return r.respond({ status: 503, contentType: 'text/plain', body: 'busy' });
    return r.continue();
  });
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  await page.goto(serverUrl + `?manual&seed=${SEED}`);
  await page.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: 60000 });
  await page.evaluate(() => Module.glacetteFiles.idle());
  assert.equal(asked, 0, 'a flavour is fetched only once it is chosen');

  // Title, the flavours, the mango tile; the step's own pictures cannot come.
  await playInPage(page, play.slice(0, 5));
  const tile = await toPage(page, 537, 803);
  await page.touchscreen.touchStart(tile.x, tile.y);
  await advance(page, FRAME);
  await page.touchscreen.touchEnd();
  await advance(page, FRAME);
  const left = await advance(page, 2.9);
  assert.ok(left > 2, `the step held (${left} s of play left, on ${await page.evaluate(() => Module.ccall('glacette_screen', 'string', [], []))})`);
  assert.equal(await page.$eval('#holding', (e) => !e.hidden), true, 'the ring shows');
  // Not blank: the flavour screen stays, its tile in the middle of its pulse.
  const held = await canvasPixels(page);
  assert.ok(sameFraction(held, native.flavour) > 0.9, 'the flavour screen stays on the canvas');

  // Retried, then named in one line; the game holds on meanwhile.
  await page.waitForFunction(() => !document.getElementById('notice').hidden, { timeout: 15000 });
  const notice = await page.$eval('#notice', (e) => e.textContent);
  assert.match(notice, /PlayArea_1-mango/);
  assert.ok(asked >= 3, `${asked} tries`);
  assert.equal(await advance(page, 1), 1, 'no play while the pictures are away');

  failing = false;
  await page.waitForFunction(() => document.getElementById('holding').hidden && document.getElementById('notice').hidden,
                             { timeout: 20000 });
  await advance(page, left);
  const { worst, off } = compare(await canvasPixels(page), native['cut-start']);
  assert.equal(off, 0, `the step plays on as natively once its pictures are in (worst ${worst})`);
  await context.close();
});

test('Back on the title leaves the game; on the flavour screen it is the game\'s back key', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const before = serverUrl + 'manifest.webmanifest';
  await page.goto(before);
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  await page.goto(serverUrl + `?manual&seed=${SEED}`);
  await page.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: 60000 });
  await page.evaluate(() => Module.glacetteFiles.all());
  const screen = () => page.evaluate(() => Module.ccall('glacette_screen', 'string', [], []));
  await playInPage(page, [...play.slice(0, 4), ['back'], ['wait', 1]]);
  assert.equal(await screen(), 'MainScreen', 'Back on the flavour screen slides home');
  assert.ok(page.url().startsWith(serverUrl), 'still in the game');
  // On the title: out of the game, to the page before it.
  await page.goBack();
  for (let i = 0; i < 100 && page.url() !== before; ++i) await new Promise((r) => setTimeout(r, 100));
  assert.equal(page.url(), before);
  await context.close();
});

test('a pinch never zooms the game', async () => {
  const page = await openGame({ width: 390, height: 844, deviceScaleFactor: 3 });
  // Two fingers spread apart, as the browser would get them from a screen.
  const cdp = await page.createCDPSession();
  const fingers = (d) => [{ x: 195 - d, y: 422, id: 1 }, { x: 195 + d, y: 422, id: 2 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(20) });
  for (let d = 30; d <= 150; d += 10) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(d) });
    await new Promise((r) => setTimeout(r, 16));
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await new Promise((r) => setTimeout(r, 300));
  assert.equal(await page.evaluate(() => window.visualViewport.scale), 1);
  await page.close();
});

// A static host that lets browsers keep files for ten minutes, as many do: a
// returning visitor still gets a build deployed in between.
test('a new deploy behind max-age=600 reaches a returning visitor on the second visit', async () => {
  const site = path.join(work, 'deployed');
  fs.cpSync(webRoot, site, { recursive: true, dereference: true });
  const host = await startServer(site, ['--max-age', '600']);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const shown = () => page.evaluate(() => [document.querySelector('meta[name=glacette-version]').content, Module.buildVersion]);
    const visit = async () => {
      await page.goto(host.url + `?manual&seed=${SEED}`);
      await page.waitForFunction(() => window.Module && Module.framesShown > 0, { timeout: 60000 });
    };
    await visit();
    await page.waitForFunction(() => Module.offlineReady === true && navigator.serviceWorker.controller, { timeout: 60000 });
    const [old] = await shown();

    // The deploy: the same files under a new version, the page's own files changed.
    const next = old.split('').reverse().join('');
    for (const f of ['index.html', 'glacette-page.js', 'sw.js']) {
      const file = path.join(site, f);
      fs.writeFileSync(file, fs.readFileSync(file, 'utf8').replaceAll(old, next));
      for (const copy of ['.br', '.gz']) fs.rmSync(file + copy, { force: true });
    }

    // The first visit after it plays the kept build and fetches the new one
    // behind; the second shows the new build.
    await visit();
    assert.deepEqual(await shown(), [old, old]);
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    await page.waitForFunction((v) => caches.keys().then((k) => k.includes('glacette-' + v) && k.length === 1), { timeout: 30000 }, next);
    await visit();
    assert.deepEqual(await shown(), [next, next]);
  } finally {
    await context.close();
    host.process.kill();
  }
});

// Lighthouse (from npm) on Debian's Chromium: what a search engine and a screen
// reader find. A browser of its own, as Lighthouse clears the origin's storage.
test('Lighthouse scores the page 100 for accessibility and for search', async () => {
  const { default: lighthouse } = await import('lighthouse');
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const own = await puppeteer.launch({ executablePath: chromium(), headless: true, args,
                                       userDataDir: fs.mkdtempSync(path.join(work, 'lighthouse-')) });
  try {
    const port = Number(new URL(own.wsEndpoint()).port);
    const result = await lighthouse(serverUrl, { port, output: 'json', logLevel: 'error', onlyCategories: ['accessibility', 'seo'],
                                                 maxWaitForLoad: 30000 });
    const { accessibility, seo } = result.lhr.categories;
    const failing = Object.values(result.lhr.audits).filter((a) => a.score !== null && a.score < 1 &&
      [...accessibility.auditRefs, ...seo.auditRefs].some((r) => r.id === a.id && r.weight > 0)).map((a) => a.id);
    assert.deepEqual([accessibility.score, seo.score, failing], [1, 1, []]);
  } finally {
    await own.close();
  }
});
