// The Web Audio half of WebAudioBackend.cpp, linked into the page's module.
//
// Sounds are decoded once by the browser (decodeAudioData) from the bytes in the
// page's file system and kept by path. A sound asked for before its decode has
// finished starts when it is ready, unless it was stopped meanwhile; an effect
// that would start late is dropped, as a click that comes late is a wrong click.
// Pausing remembers how far a sound had got and starts a new source there later.

mergeInto(LibraryManager.library, {
  $GA: {
    ctx: null,
    out: null,         // everything goes through here
    musicGain: null,   // the music alone, ducked under a voice
    buffers: {},       // path -> AudioBuffer, or a Promise of one
    music: null,
    voice: null,
    effects: {},       // id -> playing sound
    effectsPaused: false,
    unlocked: false,   // the page has been touched: the context runs, or is about to
    kLateEffect: 0.25, // seconds
    kDucked: 0.32,     // about 10 dB down
    kDuckTime: 0.13,   // seconds to go down or come back: a sudden step of the tune's level would click

    buffer: function(path) {
      var have = GA.buffers[path];
      if (have) return have;
      function decode() {
        // decodeAudioData detaches what it is given: hand it a copy of its own.
        return GA.ctx.decodeAudioData(FS.readFile(path).slice().buffer);
      }
      var p;
      // The page may still be fetching it: the sound is decoded once it is here.
      var files = Module['glacetteFiles'];
      var coming = files && files.whenArrived(path);
      try {
        p = coming ? coming.then(decode) : decode();
      } catch (e) {
        p = Promise.reject(e);
      }
      GA.buffers[path] = p = p.then(function(b) { GA.buffers[path] = b; return b; }, function(e) {
        err('audio: cannot decode ' + path + ': ' + e);
        GA.buffers[path] = Promise.resolve(null);
        return null;
      });
      return p;
    },

    // A sound that can be paused and resumed: a new source from where it was.
    Sound: function(path, loop, destination, gain, pan) {
      this.path = path;
      this.loop = loop;
      this.offset = 0;
      this.source = null;
      this.stopped = false;
      this.paused = false;
      this.onend = null;
      this.node = GA.ctx.createGain();
      this.node.gain.value = gain;
      var head = this.node;
      if (pan && GA.ctx.createStereoPanner) {
        var p = GA.ctx.createStereoPanner();
        p.pan.value = Math.max(-1, Math.min(1, pan));
        this.node.connect(p);
        p.connect(destination);
      } else {
        this.node.connect(destination);
      }
    },

    start: function(s, buffer) {
      if (s.stopped || s.paused || !buffer) return;
      var src = GA.ctx.createBufferSource();
      src.buffer = buffer;
      src.loop = s.loop;
      src.connect(s.node);
      s.buffer = buffer;
      s.startedAt = GA.ctx.currentTime - s.offset;
      src.onended = function() {
        if (s.source !== src) return;  // replaced or paused
        s.source = null;
        if (!s.paused) { s.stopped = true; if (s.onend) s.onend(); }
      };
      s.source = src;
      src.start(0, s.offset % buffer.duration);
    },

    play: function(s, late) {
      var b = GA.buffer(s.path);
      var asked = GA.ctx.currentTime;
      if (b instanceof AudioBuffer) return GA.start(s, b);
      b.then(function(buffer) {
        if (late !== undefined && GA.ctx.currentTime - asked > late && GA.ctx.state === 'running') return;
        GA.start(s, buffer);
      });
    },

    pause: function(s) {
      if (!s || s.paused || s.stopped) return;
      s.paused = true;
      if (s.source) {
        var played = GA.ctx.currentTime - s.startedAt;
        s.offset = s.loop ? played % s.buffer.duration : played;
        var src = s.source;
        s.source = null;
        src.stop();
      }
    },

    resume: function(s) {
      if (!s || !s.paused || s.stopped) return;
      s.paused = false;
      if (s.buffer && !s.loop && s.offset >= s.buffer.duration) { s.stopped = true; if (s.onend) s.onend(); return; }
      GA.play(s);
    },

    stop: function(s) {
      if (!s || s.stopped) return;
      s.stopped = true;
      if (s.source) { var src = s.source; s.source = null; src.stop(); }
      s.node.disconnect();
      if (s.onend) s.onend();
    },

    duck: function(level) {
      var g = GA.musicGain.gain, now = GA.ctx.currentTime;
      g.cancelScheduledValues(now);
      g.setValueAtTime(g.value, now);
      g.linearRampToValueAtTime(level, now + GA.kDuckTime);
    },

    // Browsers start a context suspended until the page is touched, and making
    // one can take a good part of a phone's frame or more: it is made at the
    // first touch, click or key (the page calls this), and what the game asked
    // of the sound before then is done then, in order.
    unlock: function() {
      GA.unlocked = true;
      GA.create();
      if (GA.ctx && GA.ctx.state === 'suspended') GA.ctx.resume();
    },
    C: null,
    pending: [],
    create: function() {
      if (GA.ctx || !GA.C) return;
      try {
        GA.ctx = new GA.C({latencyHint: 'interactive'});
      } catch (e) {
        err('audio: no sound on this page: ' + e);
        GA.C = null;
        return;
      }
      GA.out = GA.ctx.destination;
      GA.musicGain = GA.ctx.createGain();
      GA.musicGain.connect(GA.out);
      GA.pending.splice(0).forEach(function(f) { f(); });
    },
    whenReady: function(f) {
      if (GA.ctx) f();
      else if (GA.C) GA.pending.push(f);
    },
  },

  glacette_audio_open__deps: ['$GA', '$FS'],
  glacette_audio_open: function() {
    var C = typeof AudioContext !== 'undefined' ? AudioContext
          : (typeof webkitAudioContext !== 'undefined' ? webkitAudioContext : null);
    if (!C) return 0;
    GA.C = C;
    GA.pending = [];
    Module['glacetteAudio'] = GA;
    return 1;
  },

  glacette_audio_close__deps: ['$GA'],
  glacette_audio_close: function() {
    if (GA.ctx) GA.ctx.close();
    GA.ctx = null;
    GA.C = null;
    GA.pending = [];
    GA.buffers = {};
    GA.music = GA.voice = null;
    GA.effects = {};
  },

  glacette_audio_preload__deps: ['$GA'],
  glacette_audio_preload: function(path) {
    var p = UTF8ToString(path);
    GA.whenReady(function() { GA.buffer(p); });
  },

  glacette_audio_music_play__deps: ['$GA'],
  glacette_audio_music_play: function(path, loop) {
    var p = UTF8ToString(path);
    GA.whenReady(function() {
      GA.stop(GA.music);
      GA.music = new GA.Sound(p, !!loop, GA.musicGain, 1, 0);
      GA.play(GA.music);
    });
  },

  glacette_audio_music_pause__deps: ['$GA'],
  glacette_audio_music_pause: function() { GA.whenReady(function() { GA.pause(GA.music); }); },

  glacette_audio_music_resume__deps: ['$GA'],
  glacette_audio_music_resume: function() { GA.whenReady(function() { GA.resume(GA.music); }); },

  glacette_audio_music_stop__deps: ['$GA'],
  glacette_audio_music_stop: function() { GA.whenReady(function() { GA.stop(GA.music); GA.music = null; }); },

  glacette_audio_effect_play__deps: ['$GA'],
  glacette_audio_effect_play: function(id, path, loop, pan, gain) {
    // Before the first touch nothing is heard; queued effects would all sound at that touch.
    if (!GA.ctx || (GA.ctx.state !== 'running' && !GA.unlocked)) return;
    var s = new GA.Sound(UTF8ToString(path), !!loop, GA.out, Math.max(0, Math.min(1, gain)), pan);
    GA.effects[id] = s;
    s.onend = function() { delete GA.effects[id]; };
    if (GA.effectsPaused) { s.paused = true; GA.buffer(s.path).then(function(b) { s.buffer = b; }); return; }
    GA.play(s, GA.kLateEffect);
  },

  glacette_audio_effect_stop__deps: ['$GA'],
  glacette_audio_effect_stop: function(id) { GA.stop(GA.effects[id]); },

  // As the mixer's halt of every channel, the voice stops with the effects.
  glacette_audio_effects_stop__deps: ['$GA'],
  glacette_audio_effects_stop: function() {
    for (var id in GA.effects) GA.stop(GA.effects[id]);
    GA.stop(GA.voice);
  },

  glacette_audio_effects_pause__deps: ['$GA'],
  glacette_audio_effects_pause: function(pause) {
    GA.effectsPaused = !!pause;
    var each = pause ? GA.pause : GA.resume;
    for (var id in GA.effects) each(GA.effects[id]);
    each(GA.voice);
  },

  glacette_audio_voice_play__deps: ['$GA'],
  glacette_audio_voice_play: function(path) {
    var p = UTF8ToString(path);
    GA.whenReady(function() {
      GA.stop(GA.voice);
      var v = GA.voice = new GA.Sound(p, false, GA.out, 1, 0);
      GA.duck(GA.kDucked);
      v.onend = function() { if (GA.voice === v) { GA.voice = null; GA.duck(1); } };
      GA.play(v);
    });
  },

  glacette_audio_voice_stop__deps: ['$GA'],
  glacette_audio_voice_stop: function() { GA.stop(GA.voice); },
});
