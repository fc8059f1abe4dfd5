// The page around the game: the letterboxed picture, the loading bar, the assets
// fetched screen by screen while the game runs, touches, the mouse and keys in
// design units, the Back button, the page being hidden, the keepsake as a
// download or a share, and the offline cache.
'use strict';

(function() {
  // Written by tools/web/build.sh: the build's version, the module's files, and
  // the asset packages in the order play reaches them.
  var BUILD = @BUILD@;
  var W = 768, H = 1024;
  // The picture is four canvases, one above the next: a frame that changes a part
  // of it changes the strips that part lies in, and the browser takes only those
  // anew. One canvas is taken whole at every change, which on a slow phone cost a
  // quarter of what a frame of the game itself costs.
  var STRIPS = 4;
  var game = document.getElementById('game');
  var strips = [];
  for (var i = 0; i < STRIPS; ++i) {
    var strip = document.createElement('canvas');
    strip.width = W;
    strip.height = H / STRIPS;
    game.appendChild(strip);
    strips.push(strip);
  }
  var loader = document.getElementById('loader');
  var fill = document.getElementById('fill');
  var bar = document.getElementById('bar');
  var message = document.getElementById('message');
  var holding = document.getElementById('holding');
  var notice = document.getElementById('notice');
  var query = new URLSearchParams(location.search);
  var ready = false;

  // --- the picture, as large as the page allows at 3:4 ---------------------------
  // The picture keeps the game's own 768 x 1024 pixels and the browser scales them
  // once to the screen; its size on screen falls on whole device pixels, so
  // nothing is resampled twice or blurred by a half pixel.
  function layout() {
    var vw = window.innerWidth, vh = window.innerHeight, dpr = window.devicePixelRatio || 1;
    var scale = Math.min(vw / W, vh / H);
    var devW = Math.max(1, Math.round(W * scale * dpr)), devH = Math.max(1, Math.round(H * scale * dpr));
    var left = Math.round((vw * dpr - devW) / 2) / dpr, top = Math.round((vh * dpr - devH) / 2) / dpr;
    game.style.width = devW / dpr + 'px';
    game.style.height = devH / dpr + 'px';
    game.style.left = left + 'px';
    game.style.top = top + 'px';
    // Each strip begins and ends on a whole device pixel too, so no seam shows between them.
    for (var i = 0; i < STRIPS; ++i) {
      var from = Math.round(i * devH / STRIPS), to = Math.round((i + 1) * devH / STRIPS);
      strips[i].style.top = from / dpr + 'px';
      strips[i].style.height = (to - from) / dpr + 'px';
    }
  }
  window.addEventListener('resize', layout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
  layout();

  // --- loading ---------------------------------------------------------------------
  // Before the first picture only the module and the title's package; the bar
  // follows their bytes.
  var expected = BUILD.wasmBytes + BUILD.packages[0].bytes, received = 0;
  function progress(fraction) {
    var pct = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    fill.style.width = pct + '%';
    bar.setAttribute('aria-valuenow', pct);
  }
  function counted(n) {
    received += n;
    if (!ready) progress(received / expected);
  }
  function fail(text) {
    message.textContent = text;
    loader.style.display = 'flex';
  }

  // A response's bytes, counted as they come.
  function readAll(response) {
    if (!response.ok) throw new Error('HTTP ' + response.status);
    if (!response.body || !response.body.getReader) {
      return response.arrayBuffer().then(function(b) { counted(b.byteLength); return b; });
    }
    var reader = response.body.getReader(), parts = [], length = 0;
    function next() {
      return reader.read().then(function(r) {
        if (r.done) {
          var all = new Uint8Array(length), at = 0;
          parts.forEach(function(p) { all.set(p, at); at += p.length; });
          return all.buffer;
        }
        parts.push(r.value);
        length += r.value.length;
        counted(r.value.length);
        return next();
      });
    }
    return next();
  }

  // --- the assets, package by package ----------------------------------------------
  // Each package is fetched once, in the order of the list: the title's before the
  // first picture, the rest after it, two at a time; a flavour's own only once it
  // is chosen (the game names its pictures ahead), and whatever the game asks for
  // goes first. The game holds a screen whose pictures are still on their way,
  // with the small ring over the last frame.
  var ROOT = '/assets/';
  var byPath = {}, groups = {'': true}, active = 0, started = false, idleWaiters = [];
  BUILD.packages.forEach(function(p, i) {
    p.order = i;
    p.waiters = [];
    p.files.forEach(function(f) { byPath[ROOT + f[0]] = {pkg: p, w: f[3] || 0, h: f[4] || 0}; });
  });
  var queue = BUILD.packages.slice(1);

  function write(p, buffer) {
    var FS = Module.FS, made = {};
    p.files.forEach(function(f) {
      var path = ROOT + f[0], dir = path.slice(0, path.lastIndexOf('/'));
      if (!made[dir]) { FS.mkdirTree(dir); made[dir] = true; }
      FS.writeFile(path, new Uint8Array(buffer, f[1], f[2]));
    });
    p.arrived = true;
  }
  function arrived(p, buffer) {
    write(p, buffer);
    if (Module._glacette_arrived) {
      p.files.forEach(function(f) { Module.ccall('glacette_arrived', null, ['string'], [ROOT + f[0]]); });
    }
    p.waiters.forEach(function(w) { w(); });
    p.waiters = [];
  }

  var failed = {};
  function say(text) {
    notice.textContent = text;
    notice.hidden = !text;
  }
  function load(p, attempt) {
    p.loading = true;
    ++active;
    fetch(p.url).then(readAll).then(function(buffer) {
      --active;
      p.loading = false;
      arrived(p, buffer);
      if (failed[p.name]) {
        delete failed[p.name];
        say(Object.keys(failed).length ? notice.textContent : '');
      }
      pump();
    }).catch(function(e) {
      --active;
      // Tried again at once, then more slowly; after the third miss the page says
      // which one it is waiting for, and goes on trying.
      if (attempt >= 2 && !failed[p.name]) {
        failed[p.name] = true;
        console.warn('could not fetch ' + p.url + ': ' + e);
        say('Part of the game (' + p.name + ') could not be loaded: check the connection. Still trying.');
      }
      setTimeout(function() { load(p, attempt + 1); }, Math.min(10000, 500 * Math.pow(2, attempt)));
    });
  }
  function pump() {
    if (!started) return;
    for (var i = 0; i < queue.length && active < 2; ++i) {
      var p = queue[i];
      if (p.arrived || p.loading || !groups[p.group]) continue;
      load(p, 0);
    }
    if (active === 0 && queue.every(function(p) { return p.arrived || !groups[p.group]; })) {
      idleWaiters.splice(0).forEach(function(w) { w(); });
    }
  }
  // The game wants this package now: it goes first, and its flavour is chosen.
  function demand(p) {
    if (p.arrived || p.urgent) return;
    p.urgent = true;
    groups[p.group] = true;
    queue.splice(queue.indexOf(p), 1);
    var at = 0;
    while (at < queue.length && queue[at].urgent) ++at;
    queue.splice(at, 0, p);
    pump();
  }

  var assets = {
    // A file still on its way: a picture's size ([0, 0] for other files), else null.
    awaited: function(path) {
      var f = byPath[path];
      if (!f || f.pkg.arrived) return null;
      // A picture asked for moves its package up; a sound waits its turn.
      if (f.w) demand(f.pkg);
      return [f.w, f.h];
    },
    // A promise of the file's arrival, or null if it is here (or never will be).
    whenArrived: function(path) {
      var f = byPath[path];
      if (!f || f.pkg.arrived) return null;
      return new Promise(function(resolve) { f.pkg.waiters.push(resolve); });
    },
    // Every package the game has reached so far has arrived.
    idle: function() {
      return new Promise(function(resolve) { idleWaiters.push(resolve); pump(); });
    },
    // Every package, whatever flavour is chosen (tests, the benchmark).
    all: function() {
      BUILD.packages.forEach(function(p) { groups[p.group] = true; });
      return assets.idle();
    },
    packages: BUILD.packages,
  };

  var title = BUILD.packages[0];
  var titleBytes = fetch(title.url).then(readAll);
  // The module compiles while it streams in.
  var wasmResponse = fetch(BUILD.wasm);

  var args = [];
  // Tests and the benchmark step the clock themselves; a seed makes a run repeatable.
  if (query.has('manual')) args.push('--manual');
  if (/^\d+$/.test(query.get('seed') || '')) args.push('--seed', query.get('seed'));
  // The benchmark's account of each frame's heavy work, in the page's memory.
  if (query.has('slow')) args.push('--frame-times', '/frames.csv');

  var Module = window.Module = {
    strips: strips,
    arguments: args,
    buildVersion: BUILD.version,
    glacetteFiles: assets,
    frameTimes: query.has('bench') ? [] : null,
    slowPieces: query.has('bench') || query.has('slow') ? [] : null,
    print: function(text) { console.log(text); },
    printErr: function(text) { console.warn(text); },
    locateFile: function(name) { return /\.wasm$/.test(name) ? BUILD.wasm : name; },
    instantiateWasm: function(imports, done) {
      function plain() {
        return fetch(BUILD.wasm).then(function(r) { return r.arrayBuffer(); })
          .then(function(b) { return WebAssembly.instantiate(b, imports); });
      }
      wasmResponse.then(function(response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        // Counted on a copy of the stream, compiled from the other.
        var body = response.body && response.body.tee ? response.body.tee() : null;
        if (body) {
          readAll(new Response(body[1]));
          response = new Response(body[0], {headers: response.headers});
        }
        return WebAssembly.instantiateStreaming ? WebAssembly.instantiateStreaming(response, imports).catch(plain)
                                                : plain();
      }).then(function(r) { done(r.instance, r.module); }).catch(function(e) {
        console.warn('the game could not be loaded: ' + e);
        fail('The game could not be loaded. Check the connection and reload.');
      });
      return {};
    },
    // The title's pictures and the font are in the file system before the game starts.
    preRun: [function() {
      Module.addRunDependency('title');
      titleBytes.then(function(buffer) {
        write(title, buffer);
        Module.removeRunDependency('title');
      }).catch(function(e) {
        console.warn('could not fetch ' + title.url + ': ' + e);
        fail('The game could not be loaded. Check the connection and reload.');
      });
    }],
    onFrame: function() {
      if (ready) return;
      ready = true;
      progress(1);
      loader.style.display = 'none';
      Module.firstFrameAt = performance.now();
      // The rest comes after the first picture, and so does the offline cache.
      setTimeout(function() {
        started = true;
        pump();
        offline();
      }, 0);
    },
    onHolding: function(on) { holding.hidden = !on; },
    onAbort: function() { fail('Something went wrong. Reload the page to play again.'); },
    keepPicture: keepPicture,
  };
  window.addEventListener('error', function(e) {
    if (!ready && e.target && e.target.tagName === 'SCRIPT') fail('The game could not be loaded. Check the connection and reload.');
  }, true);

  function live() { return ready && Module._glacette_touch; }
  function unlockAudio() {
    if (Module.glacetteAudio) Module.glacetteAudio.unlock();
  }

  // --- touches and the mouse, through the letterbox into design units --------------
  var pointers = {};  // pointerId -> the engine's touch id: 0 is the mouse, fingers from 1
  function idFor(e) {
    if (e.pointerType === 'mouse') return 0;
    var used = {};
    for (var k in pointers) used[pointers[k]] = true;
    var id = 1;
    while (used[id]) ++id;
    return id;
  }
  function send(phase, e) {
    var r = game.getBoundingClientRect();
    var x = (e.clientX - r.left) * W / r.width, y = (e.clientY - r.top) * H / r.height;
    Module._glacette_touch(phase, pointers[e.pointerId], x, y);
  }
  document.addEventListener('pointerdown', function(e) {
    unlockAudio();
    if (!live() || (e.pointerType === 'mouse' && e.button !== 0) || e.pointerId in pointers) return;
    e.preventDefault();
    pointers[e.pointerId] = idFor(e);
    // Moves and the end still arrive when a finger slides off the page.
    if (e.target.setPointerCapture) try { e.target.setPointerCapture(e.pointerId); } catch (x) {}
    send(0, e);
  }, {passive: false});
  document.addEventListener('pointermove', function(e) {
    if (!(e.pointerId in pointers)) return;
    e.preventDefault();
    // A burst of moves between two frames: each is one, as on a phone.
    var list = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
    if (!list.length) list = [e];
    send(1, list[list.length - 1]);
  }, {passive: false});
  function end(phase) {
    return function(e) {
      unlockAudio();
      if (!(e.pointerId in pointers)) return;
      send(phase, e);
      delete pointers[e.pointerId];
    };
  }
  document.addEventListener('pointerup', end(2));
  document.addEventListener('pointercancel', end(3));
  document.addEventListener('contextmenu', function(e) { e.preventDefault(); });
  document.addEventListener('gesturestart', function(e) { e.preventDefault(); });
  document.addEventListener('dblclick', function(e) { e.preventDefault(); });

  // --- the back key: Escape, Backspace and the browser's Back button ---------------
  // (and the back keys of remote controls and some keyboards)
  function isBack(e) {
    return e.key === 'Escape' || e.key === 'Backspace' || e.key === 'BrowserBack' || e.key === 'GoBack';
  }
  document.addEventListener('keydown', function(e) {
    unlockAudio();
    if (!isBack(e)) return;
    e.preventDefault();
    if (!e.repeat && live()) Module._glacette_back_key(1);
  });
  document.addEventListener('keyup', function(e) {
    if (!isBack(e)) return;
    e.preventDefault();
    if (live()) Module._glacette_back_key(0);
  });
  // One entry of our own above the page's: Back lands on the page's and becomes
  // the back key, and our entry is put back. On the title the back key ends the
  // game elsewhere: here the browser goes back, out of the game.
  function ownEntry() {
    if (!history.state || history.state.glacette !== 'game') history.pushState({glacette: 'game'}, '');
  }
  if (!history.state || history.state.glacette !== 'game') {
    history.replaceState({glacette: 'page'}, '');
    ownEntry();
  }
  window.addEventListener('popstate', function(e) {
    if (e.state && e.state.glacette === 'game') return;
    Module.backButtons = (Module.backButtons || 0) + 1;
    if (live() && Module.ccall('glacette_screen', 'string', [], []) === 'MainScreen') {
      history.back();
      return;
    }
    if (live()) {
      Module._glacette_back_key(1);
      Module._glacette_back_key(0);
    }
    ownEntry();
  });
  // With nothing to go back to, the page stays: the next touch puts our entry back.
  document.addEventListener('pointerdown', ownEntry, true);

  // --- hidden and shown: the game's background and foreground -----------------------
  function visibility(visible) {
    if (!live()) return;
    Module._glacette_visible(visible ? 1 : 0);
    var a = Module.glacetteAudio;
    if (a && a.ctx) {
      if (!visible) a.ctx.suspend();
      else if (a.unlocked) a.ctx.resume();
    }
  }
  document.addEventListener('visibilitychange', function() { visibility(document.visibilityState === 'visible'); });
  window.addEventListener('pagehide', function() { visibility(false); });
  window.addEventListener('pageshow', function() { visibility(document.visibilityState === 'visible'); });

  // --- the keepsake ---------------------------------------------------------------------
  function two(n) { return (n < 10 ? '0' : '') + n; }
  function keepsakeName(d) {
    return 'Glacette ' + d.getFullYear() + '-' + two(d.getMonth() + 1) + '-' + two(d.getDate()) + ' ' +
        two(d.getHours()) + '-' + two(d.getMinutes()) + '-' + two(d.getSeconds()) + '.png';
  }
  function download(blob, name) {
    var url = URL.createObjectURL(blob);
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    a.style.display = 'none';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 60000);
  }
  function keepPicture(bytes, share) {
    var name = keepsakeName(new Date());
    var blob = new Blob([bytes], {type: 'image/png'});
    if (share && typeof File !== 'undefined' && navigator.canShare) {
      var file = new File([blob], name, {type: 'image/png'});
      if (navigator.canShare({files: [file]})) {
        navigator.share({files: [file], title: 'Glacette'}).catch(function(e) {
          // Closing the share sheet is the player's choice, not a failure.
          if (e.name !== 'AbortError') download(blob, name);
        });
        return;
      }
    }
    download(blob, name);
  }

  // --- the game itself, where the browser can run it ---------------------------------
  // The drawing loop needs WebAssembly's SIMD (browsers since 2021 and 2023 on iPhones):
  // an older browser is told so instead of failing half-way.
  var simd = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0,
                             253, 15, 253, 98, 11]);
  if (typeof WebAssembly !== 'object' || !WebAssembly.validate(simd)) {
    fail('This browser is too old to play Glacette. Update it, or try another browser.');
  } else {
    var script = document.createElement('script');
    script.src = BUILD.js;
    script.async = true;
    document.body.appendChild(script);
  }

  // --- a second visit, or one with no network, plays from the cache -----------------
  // Only a secure page (https, or this machine) may have one. The worker keeps the
  // page and what the first picture needs; the page adds every other package once
  // it has all it needs so far, one at a time, while nothing else is fetched.
  function offline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext || !window.caches) return;
    navigator.serviceWorker.register('sw.js').catch(function(e) { console.warn('no offline cache: ' + e); });
    var cache;
    caches.open('glacette-' + BUILD.version).then(function(c) {
      cache = c;
      var i = 0;
      function next() {
        if (i === BUILD.packages.length) {
          Module.offlineReady = true;
          return;
        }
        var url = BUILD.packages[i++].url;
        return assets.idle().then(function() { return cache.match(url, {ignoreSearch: false}); }).then(function(hit) {
          return hit || cache.add(url);
        }).then(next, function(e) {
          console.warn('not kept offline: ' + url + ': ' + e);
          return next();
        });
      }
      return next();
    }).catch(function(e) { console.warn('no offline cache: ' + e); });
  }
})();
