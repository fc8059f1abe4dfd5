// tools/web/serve.py on its own, against a small folder of its own: what it
// sends, what it refuses, and how it holds up under many slow clients. Every
// client here talks to 127.0.0.1 only, and every loop is bounded in count and time.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const serveScript = path.resolve(here, '../../tools/web/serve.py');
const BIG = 24 << 20;  // a file far larger than what the server may hold per client
const LIMIT = 16;      // connections served at once
const IDLE = 2;        // seconds a silent client keeps its connection

let work, root, server, port, log = '';

function startServer(args) {
  return new Promise((resolve, reject) => {
    const p = spawn(serveScript, ['--port', '0', '--root', root, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    p.stderr.setEncoding('utf8');
    p.stderr.on('data', (t) => { log += t; });
    p.stdout.setEncoding('utf8');
    p.stdout.on('data', (t) => {
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(t);
      if (m) resolve({ process: p, port: Number(m[1]) });
    });
    p.on('error', reject);
    p.on('exit', (code) => reject(new Error(`the server ended (${code})`)));
  });
}

// One request over a raw socket; the whole answer, split into head and body.
function request(pathname, headers = {}) {
  return new Promise((resolve, reject) => {
    const s = net.connect(port, '127.0.0.1');
    const chunks = [];
    s.setTimeout(10000, () => s.destroy(new Error('no answer')));
    s.on('connect', () => {
      const lines = [`GET ${pathname} HTTP/1.1`, 'Host: 127.0.0.1', 'Connection: close'];
      for (const [k, v] of Object.entries(headers)) lines.push(`${k}: ${v}`);
      s.write(lines.join('\r\n') + '\r\n\r\n');
    });
    s.on('data', (c) => chunks.push(c));
    s.on('error', reject);
    s.on('close', () => {
      const all = Buffer.concat(chunks);
      const end = all.indexOf('\r\n\r\n');
      const head = all.subarray(0, end).toString('latin1').split('\r\n');
      const h = {};
      for (const line of head.slice(1)) {
        const at = line.indexOf(':');
        h[line.slice(0, at).toLowerCase()] = line.slice(at + 1).trim();
      }
      resolve({ status: Number(head[0].split(' ')[1]), headers: h, body: all.subarray(end + 4) });
    });
  });
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
function serverMemory() {
  const status = fs.readFileSync(`/proc/${server.pid}/status`, 'utf8');
  return { rss: Number(/VmRSS:\s+(\d+)/.exec(status)[1]) * 1024, threads: Number(/Threads:\s+(\d+)/.exec(status)[1]) };
}

before(async () => {
  work = fs.mkdtempSync(path.join(os.tmpdir(), 'glacette-serve-test-'));
  root = path.join(work, 'web');
  fs.mkdirSync(root);
  fs.writeFileSync(path.join(root, 'index.html'), '<!doctype html><title>t</title>');
  fs.writeFileSync(path.join(root, 'game.js'), 'plain();');
  fs.writeFileSync(path.join(root, 'game.js.gz'), 'gzipped');
  fs.writeFileSync(path.join(root, 'game.js.br'), 'brotli');
  // A compressed copy that is a link out of the folder must never be sent.
  fs.writeFileSync(path.join(work, 'secret.txt'), 'not for the web');
  fs.writeFileSync(path.join(root, 'leak.js'), 'leak();');
  fs.symlinkSync(path.join(work, 'secret.txt'), path.join(root, 'leak.js.br'));
  fs.symlinkSync(path.join(work, 'secret.txt'), path.join(root, 'leak.js.gz'));
  const fd = fs.openSync(path.join(root, 'big.data'), 'w');
  fs.ftruncateSync(fd, BIG);
  fs.closeSync(fd);
  ({ process: server, port } = await startServer(['--max-connections', String(LIMIT), '--timeout', String(IDLE)]));
  process.on('exit', () => server.kill());
});

after(() => {
  if (server) server.kill();
  if (work) fs.rmSync(work, { recursive: true, force: true });
});

test('Accept-Encoding picks the copy the client takes, and q=0 refuses one', async () => {
  const cases = [
    ['', 'plain();', undefined],
    ['gzip', 'gzipped', 'gzip'],
    ['gzip, br', 'brotli', 'br'],
    ['br;q=0, gzip', 'gzipped', 'gzip'],
    ['br;q=0.0, gzip;q=0', 'plain();', undefined],
    ['gzip;q=0.5, br;q=0.000', 'gzipped', 'gzip'],
    ['*', 'brotli', 'br'],
    ['*;q=0', 'plain();', undefined],
    ['br;q=0, *', 'gzipped', 'gzip'],
    ['BR; Q=1', 'brotli', 'br'],
  ];
  for (const [accept, body, encoding] of cases) {
    const r = await request('/game.js', accept ? { 'Accept-Encoding': accept } : {});
    assert.equal(r.status, 200, accept);
    assert.equal(r.body.toString(), body, accept);
    assert.equal(r.headers['content-encoding'], encoding, accept);
  }
});

test('a compressed copy that links out of the folder is refused, and the plain file sent', async () => {
  for (const accept of ['br', 'gzip', 'br, gzip']) {
    const r = await request('/leak.js', { 'Accept-Encoding': accept });
    assert.equal(r.status, 200);
    assert.equal(r.body.toString(), 'leak();', accept);
    assert.equal(r.headers['content-encoding'], undefined, accept);
  }
});

test('many slow readers of a large file keep the server small, and silent ones are let go', async () => {
  const before = serverMemory();
  // Clients that ask for the large file and then read nothing: a server that holds
  // the whole file per client grows by the file's size for each of them.
  const sockets = [];
  const closed = [];
  for (let i = 0; i < 3 * LIMIT; ++i) {
    const s = net.connect(port, '127.0.0.1');
    s.on('error', () => {});
    s.on('connect', () => s.write('GET /big.data HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n'));
    s.pause();
    closed.push(new Promise((r) => s.on('close', r)));
    sockets.push(s);
  }
  await sleep(1000);
  const during = serverMemory();
  // Nothing is read: every client is dropped within its time, and the server stays whole.
  await Promise.race([Promise.all(closed), sleep((IDLE + 10) * 1000)]);
  const after = serverMemory();
  for (const s of sockets) s.destroy();
  assert.ok(during.rss - before.rss < 48 << 20, `memory grew by ${(during.rss - before.rss) >> 20} MB`);
  assert.ok(during.threads <= LIMIT + 4, `${during.threads} threads for ${LIMIT} connections`);
  assert.ok(sockets.every((s) => s.destroyed || s.closed), 'every silent client was let go');
  assert.ok(after.rss - before.rss < 48 << 20, `memory grew by ${(after.rss - before.rss) >> 20} MB`);
  // And it still answers, all of the large file, to one that reads.
  const r = await request('/big.data');
  assert.equal(r.status, 200);
  assert.equal(r.body.length, BIG);
});

test('a client that resets mid-transfer costs one log line, not a traceback', async () => {
  log = '';
  await new Promise((resolve) => {
    const s = net.connect(port, '127.0.0.1');
    s.on('connect', () => s.write('GET /big.data HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n'));
    s.once('data', () => { s.resetAndDestroy(); resolve(); });
    s.on('error', () => {});
  });
  // The server notices when it writes next.
  for (let i = 0; i < 50 && !/reset|broken/i.test(log); ++i) await sleep(100);
  assert.doesNotMatch(log, /Traceback/);
  const lines = log.split('\n').filter((l) => /reset|broken/i.test(l));
  assert.equal(lines.length, 1, log);
});
