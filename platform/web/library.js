// The module's side of the page: presenting frames, timing them, and handing
// the keepsake to the browser. The page (page/glacette.js) owns the DOM.

mergeInto(LibraryManager.library, {
  // Puts the frame's rectangles (x, y, w, h each) into the strips of canvas they lie
  // in; the rest of the picture keeps the frames before.
  glacette_present: function(ptr, width, height, rects, count) {
    var strips = Module['strips'];
    if (!Module.ctx2d) {
      Module.ctx2d = [];
      for (var k = 0; k < strips.length; ++k) {
        var ctx = strips[k].getContext('2d', {alpha: false});
        if (!ctx) return;
        Module.ctx2d.push(ctx);
      }
    }
    // A view of the heap made afresh each frame: a grown heap is a new buffer.
    var image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, ptr, width * height * 4), width, height);
    var high = strips[0].height;
    for (var i = 0; i < count; ++i) {
      var r = (rects >> 2) + 4 * i;
      var x = HEAP32[r], y = HEAP32[r + 1], w = HEAP32[r + 2], h = HEAP32[r + 3];
      if (w <= 0 || h <= 0) continue;
      for (var s = Math.floor(y / high); s < Module.ctx2d.length && s * high < y + h; ++s) {
        var top = Math.max(y, s * high), bottom = Math.min(y + h, (s + 1) * high);
        Module.ctx2d[s].putImageData(image, 0, -s * high, x, top, w, bottom - top);
      }
    }
    Module['framesShown'] = (Module['framesShown'] || 0) + 1;
    if (Module['onFrame']) Module['onFrame']();
  },

  glacette_frame_time: function(screen, update, draw) {
    var t = Module['frameTimes'];
    if (t) t.push([UTF8ToString(screen), update, draw]);
  },

  glacette_slow: function(what, screen, ms) {
    var t = Module['slowPieces'];
    if (t && t.length < 2000) t.push([performance.now() - ms, UTF8ToString(what), UTF8ToString(screen), ms]);
  },

  glacette_shot: function(name) {
    if (Module['onShot']) Module['onShot'](UTF8ToString(name));
  },

  glacette_awaited: function(path, width, height) {
    var files = Module['glacetteFiles'];
    var size = files && files.awaited(UTF8ToString(path));
    if (!size) return 0;
    HEAP32[width >> 2] = size[0];
    HEAP32[height >> 2] = size[1];
    return 1;
  },

  glacette_holding: function(holding) {
    if (Module['onHolding']) Module['onHolding'](!!holding);
  },

  // 1 when the page took the picture (its download or share sheet starts), else 0.
  // The bytes are copied now; the download or the share sheet starts in a task of
  // its own, so that on a phone the frame that hands the picture over stays short.
  glacette_host_keep: function(ptr, length, share) {
    if (!Module['keepPicture']) return 0;
    var bytes = HEAPU8.slice(ptr, ptr + length);
    setTimeout(function() {
      try {
        Module['keepPicture'](bytes, !!share);
      } catch (e) {
        console.warn('the keepsake was not kept: ' + e);
      }
    }, 0);
    return 1;
  },
});
