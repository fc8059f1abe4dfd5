/*
 * Mixes one tune, a set of effect channels and one voice into interleaved stereo. The play, pause
 * and stop methods only put a Note in a ring queue; render first applies the waiting notes and
 * then adds up the samples, so the channels are touched by the rendering side alone. Sounds are
 * held by pointer and must outlive their playing and their fade. A voice moves the music's target
 * volume, and mix walks the real volume towards it in steps.
 */
#include "engine/audio/SoftMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Ducking.h"

namespace engine {

namespace {

// SDL_mixer's panning: the side away from the pan is turned down, the near one stays.
float side(float f) {
  // Capped at 1, so the near side, which arrives as more than 1, keeps full level; 0.5 becomes
  // 128/255.
  return static_cast<float>(std::lround(255 * std::min(1.f, f))) / 255.f;
}

// SDL_mixer's channel volume, in whole steps of 128.
float volumeOf(float gain) {
  return static_cast<float>(std::lround(ducking::kFull * std::clamp(gain, 0.f, 1.f))) / ducking::kFull;
}

}  // namespace

// A step of at least one frame matters: with zero, the loop in mix would never advance. A fade
// lasts 5 ms, 240 frames at 48000 Hz. untilStep_ reads stepFrames_, which therefore has to be
// declared before it.
SoftMixer::SoftMixer(int rate)
    : rate_(rate),
      stepFrames_(std::max(1, static_cast<int>(std::lround(double{ducking::kStepFrames} * rate / ducking::kStepRate)))),
      fadeFrames_(std::max(1, rate / 200)),
      musicVolume_(ducking::kFull),
      musicTarget_(ducking::kFull),
      untilStep_(stepFrames_) {}

// The two positions only grow and are reduced by kQueue on access, so their difference is the
// number of notes waiting. A full queue drops the note and returns false. The slot is filled
// before the release store makes it visible. Nothing here arbitrates between senders, so only one
// thread may send at a time.
bool SoftMixer::send(const Note& note) {
  size_t w = written_.load(std::memory_order_relaxed);
  if (w - read_.load(std::memory_order_acquire) >= kQueue) return false;
  queue_[w % kQueue] = note;
  written_.store(w + 1, std::memory_order_release);
  return true;
}

bool SoftMixer::playMusic(const Sound* sound, bool loop) {
  Note n;
  n.op = Op::PlayMusic;
  n.sound = sound;
  n.loop = loop;
  return send(n);
}
bool SoftMixer::pauseMusic() { return send({Op::PauseMusic}); }
bool SoftMixer::resumeMusic() { return send({Op::ResumeMusic}); }
bool SoftMixer::stopMusic() { return send({Op::StopMusic}); }

bool SoftMixer::playEffect(unsigned id, const Sound* sound, bool loop, float pan, float gain) {
  Note n;
  n.op = Op::PlayEffect;
  n.id = id;
  n.sound = sound;
  n.loop = loop;
  // At full gain a pan of 0.5 gives 128/255 on the left and 1 on the right.
  float p = std::clamp(pan, -1.f, 1.f);
  float v = volumeOf(gain);
  n.left = v * side(1 - p);
  n.right = v * side(1 + p);
  return send(n);
}

bool SoftMixer::stopEffect(unsigned id) {
  Note n;
  n.op = Op::StopEffect;
  n.id = id;
  return send(n);
}
bool SoftMixer::stopAllEffects() { return send({Op::StopAllEffects}); }
bool SoftMixer::pauseEffects() { return send({Op::PauseEffects}); }
bool SoftMixer::resumeEffects() { return send({Op::ResumeEffects}); }

bool SoftMixer::playVoice(const Sound* sound) {
  Note n;
  n.op = Op::PlayVoice;
  n.sound = sound;
  return send(n);
}
bool SoftMixer::stopVoice() { return send({Op::StopVoice}); }

void SoftMixer::take() {
  size_t r = read_.load(std::memory_order_relaxed);
  const size_t w = written_.load(std::memory_order_acquire);
  for (; r != w; ++r) apply(queue_[r % kQueue]);
  // Stored after the notes are applied, so a sender cannot overwrite a slot still being read.
  read_.store(r, std::memory_order_release);
}

void SoftMixer::fadeOut(Channel& c) {
  if (!c.sound) return;
  // The fading copy keeps its own position, which frees the channel at once. When no fading slot
  // is free the sound is simply cut.
  auto free = std::find_if(fading_.begin(), fading_.end(), [](const Fading& f) { return f.left == 0; });
  if (free != fading_.end()) *free = Fading{c, fadeFrames_};
  c = Channel{};
}

void SoftMixer::apply(const Note& n) {
  auto start = [&n](Channel& c) {
    c = Channel{};
    // Leaves the channel free. mixInto relies on this, as a looping sound of no frames would keep
    // it turning forever.
    if (!n.sound || n.sound->frames() == 0) return;
    c.sound = n.sound;
    c.loop = n.loop;
    c.id = n.id;
    c.left = n.left;
    c.right = n.right;
  };
  switch (n.op) {
    case Op::PlayMusic:
      start(music_);
      musicPaused_ = false;
      break;
    case Op::PauseMusic:
      musicPaused_ = music_.sound != nullptr;
      break;
    case Op::ResumeMusic:
      musicPaused_ = false;
      break;
    case Op::StopMusic:
      music_ = Channel{};
      musicPaused_ = false;
      break;
    case Op::PlayEffect: {
      // The first free channel, as SDL_mixer picks it.
      auto free = std::find_if(effects_.begin(), effects_.end(), [](const Channel& c) { return !c.sound; });
      // With every channel busy the effect is dropped, although playEffect has already returned
      // true.
      if (free != effects_.end()) start(*free);
      break;
    }
    case Op::StopEffect:
      for (Channel& c : effects_)
        if (c.sound && c.id == n.id) fadeOut(c);
      break;
    case Op::StopAllEffects:
      // SDL_mixer halts every channel, the voice's too.
      for (Channel& c : effects_) fadeOut(c);
      fadeOut(voice_);
      musicTarget_ = ducking::kFull;
      break;
    case Op::PauseEffects:
      // Holds the voice as well, since mix skips both under this flag.
      effectsPaused_ = true;
      break;
    case Op::ResumeEffects:
      effectsPaused_ = false;
      break;
    case Op::PlayVoice:
      // Must come before start, which overwrites the channel; the old line then fades under the
      // new one.
      fadeOut(voice_);
      start(voice_);
      musicTarget_ = voice_.sound ? ducking::kDucked : ducking::kFull;
      break;
    case Op::StopVoice:
      fadeOut(voice_);
      musicTarget_ = ducking::kFull;
      break;
  }
}

// Adds to what is already in out. Returns false once a sound that does not loop has ended, with
// its channel cleared for reuse.
bool SoftMixer::mixInto(Channel& c, float* out, int frames, float volume) {
  const Sound& s = *c.sound;
  const size_t total = s.frames();
  const int16_t* pcm = s.samples.data();
  const float l = c.left * volume / 32768.f, r = c.right * volume / 32768.f;
  int i = 0;
  while (i < frames) {
    // Stops at the buffer's end or the sound's, whichever is nearer. A 1000-frame loop at frame
    // 900, asked for 256 frames, gives 100 and then 156 from its start.
    size_t run = std::min<size_t>(static_cast<size_t>(frames - i), total - c.at);
    if (s.channels == 1) {
      for (size_t k = 0; k < run; ++k, ++i) {
        float v = pcm[c.at + k];
        out[2 * i] += v * l;
        out[2 * i + 1] += v * r;
      }
    } else {
      for (size_t k = 0; k < run; ++k, ++i) {
        out[2 * i] += pcm[2 * (c.at + k)] * l;
        out[2 * i + 1] += pcm[2 * (c.at + k) + 1] * r;
      }
    }
    c.at += run;
    if (c.at == total) {
      if (!c.loop) {
        c = Channel{};
        return false;
      }
      c.at = 0;  // the loop's next round starts on the very next frame
    }
  }
  return true;
}

void SoftMixer::mixFading(Fading& f, float* out, int frames, int fadeFrames) {
  Channel& c = f.channel;
  const Sound& s = *c.sound;
  const size_t total = s.frames();
  const int16_t* pcm = s.samples.data();
  const size_t ch = static_cast<size_t>(s.channels);
  for (int i = 0; i < frames && f.left > 0; ++i, --f.left) {
    // Falls in a straight line from full level on the first frame to 1/fadeFrames on the last, and
    // brings 16-bit samples to the -1 .. 1 range.
    const float g = static_cast<float>(f.left) / static_cast<float>(fadeFrames) / 32768.f;
    out[2 * i] += pcm[c.at * ch] * c.left * g;
    // The last sample of the frame: the right one in stereo, the only one in mono.
    out[2 * i + 1] += pcm[c.at * ch + ch - 1] * c.right * g;
    if (++c.at == total) {
      // The loop's own decrement then takes it to 0, which ends the fade.
      if (!c.loop) f.left = 1;  // the sound's own end comes first
      c.at = 0;
    }
  }
  if (f.left == 0) c = Channel{};
}

void SoftMixer::mix(float* out, int frames) {
  std::fill(out, out + 2 * frames, 0.f);
  // In runs that end where the tune's volume steps, as SDL_mixer steps it after each buffer.
  int done = 0;
  while (done < frames) {
    // Cut at the next volume step, so one music volume holds for the whole run.
    int run = std::min(frames - done, untilStep_);
    float* o = out + 2 * done;
    // A paused tune is not read at all, so it resumes from the same frame.
    if (music_.sound && !musicPaused_) mixInto(music_, o, run, static_cast<float>(musicVolume_) / ducking::kFull);
    if (!effectsPaused_) {
      for (Channel& c : effects_)
        if (c.sound) mixInto(c, o, run, 1);
      if (voice_.sound && !mixInto(voice_, o, run, 1)) musicTarget_ = ducking::kFull;  // the line has ended
    }
    // Outside the pause test, so a fade runs out even while the effects are paused.
    for (Fading& f : fading_)
      if (f.left > 0) mixFading(f, o, run, fadeFrames_);
    done += run;
    untilStep_ -= run;
    if (untilStep_ == 0) {
      untilStep_ = stepFrames_;
      // The min and max keep a step from overshooting the target.
      if (musicVolume_ < musicTarget_)
        musicVolume_ = std::min(musicTarget_, musicVolume_ + ducking::kStep);
      else if (musicVolume_ > musicTarget_)
        musicVolume_ = std::max(musicTarget_, musicVolume_ - ducking::kStep);
    }
  }
}

void SoftMixer::render(float* out, int frames) {
  if (frames <= 0) return;
  // Notes are taken once a call, so whatever they start begins at the buffer's first frame.
  take();
  mix(out, frames);
  // As SDL_mixer's 16-bit sum clips, so does this: a device never sees more than full scale.
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

void SoftMixer::render(int16_t* out, int frames) {
  if (frames <= 0) return;
  take();
  // Mixed in pieces of at most kChunk frames through scratch_, whatever length is asked for.
  for (int done = 0; done < frames;) {
    int run = std::min(kChunk, frames - done);
    mix(scratch_.data(), run);
    // Full scale would come to 32768, one more than int16_t holds, hence the clamp before
    // rounding.
    for (int i = 0; i < 2 * run; ++i)
      out[2 * done + i] = static_cast<int16_t>(std::lround(std::clamp(scratch_[size_t(i)] * 32768.f, -32768.f, 32767.f)));
    done += run;
  }
}

}  // namespace engine
