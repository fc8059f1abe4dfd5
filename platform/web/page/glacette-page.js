// The page around the game: the letterboxed canvas, the loading bar, touches,
// the mouse and keys in design units, the Back button, the page being hidden,
// the keepsake as a download or a share, and the offline cache.
'use strict';

(function() {
  var W = 768, H = 1024;
  var canvas = document.getElementById('game');
  var loader = document.getElementById('loader');
  var fill = document.getElementById('fill');
  var bar = document.getElementById('bar');
  var message = document.getElementById('message');
  var query = new URLSearchParams(location.search);
  var ready = false;

  // --- the picture, as large as the page allows at 3:4 ---------------------------
  // The canvas keeps the game's own 768 x 1024 pixels and the browser scales them
  // once to the screen; its size on screen falls on whole device pixels, so
  // nothing is resampled twice or blurred by a half pixel.
  function layout() {
    var vw = window.innerWidth, vh = window.innerHeight, dpr = window.devicePixelRatio || 1;
    var scale = Math.min(vw / W, vh / H);
    var devW = Math.max(1, Math.round(W * scale * dpr)), devH = Math.max(1, Math.round(H * scale * dpr));
    var left = Math.round((vw * dpr - devW) / 2) / dpr, top = Math.round((vh * dpr - devH) / 2) / dpr;
    canvas.style.width = devW / dpr + 'px';
    canvas.style.height = devH / dpr + 'px';
    canvas.style.left = left + 'px';
    canvas.style.top = top + 'px';
  }
  window.addEventListener('resize', layout);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', layout);
  layout();

  // --- loading ---------------------------------------------------------------------
  function progress(fraction) {
    var pct = Math.max(0, Math.min(100, Math.round(fraction * 100)));
    fill.style.width = pct + '%';
    bar.setAttribute('aria-valuenow', pct);
  }
  function fail(text) {
    message.textContent = text;
    loader.style.display = 'flex';
  }

  var args = [];
  // Tests and the benchmark step the clock themselves; a seed makes a run repeatable.
  if (query.has('manual')) args.push('--manual');
  if (/^\d+$/.test(query.get('seed') || '')) args.push('--seed', query.get('seed'));

  var Module = window.Module = {
    canvas: canvas,
    arguments: args,
    frameTimes: query.has('bench') ? [] : null,
    print: function(text) { console.log(text); },
    printErr: function(text) { console.warn(text); },
    // The assets are most of the download; the packager reports their progress here.
    setStatus: function(text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && +m[2] > 0) progress(+m[1] / +m[2]);
    },
    onFrame: function() {
      if (ready) return;
      ready = true;
      progress(1);
      loader.style.display = 'none';
      Module.firstFrameAt = performance.now();
    },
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
    var r = canvas.getBoundingClientRect();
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
  // One entry of our own above the page's: Back lands on the page's, becomes the
  // back key, and our entry is put back, so Back never leaves the game.
  if (!history.state || history.state.glacette !== 'game') {
    history.replaceState({glacette: 'page'}, '');
    history.pushState({glacette: 'game'}, '');
  }
  window.addEventListener('popstate', function(e) {
    if (e.state && e.state.glacette === 'game') return;
    Module.backButtons = (Module.backButtons || 0) + 1;
    if (live()) {
      Module._glacette_back_key(1);
      Module._glacette_back_key(0);
    }
    history.pushState({glacette: 'game'}, '');
  });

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
    script.src = 'glacette.js';
    script.async = true;
    document.body.appendChild(script);
  }

  // --- a second visit, or one with no network, plays from the cache -----------------
  // Only a secure page (https, or this machine) may have one.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch(function(e) { console.warn('no offline cache: ' + e); });
  }
})();
