// The game's sound mixed in software, for a device that only asks for frames
// (Android's AAudio): one tune, up to 31 effects, one spoken line, summed into
// interleaved stereo frames of floats or 16-bit samples. It plays as the
// desktop's SDL_mixer does: the same volumes, panning and clipping, the tune
// ducked in the same steps under a voice (engine/audio/Ducking.h).
//
// Two threads use it. The game's thread tells it what to play; each call only
// leaves a note in a queue of fixed size. The device's thread calls render(),
// which takes the notes and mixes: it never allocates, locks or waits, and
// mixes only sounds decoded beforehand. A Sound must outlive the mixer's use
// of it: its owner keeps every sound until the mixer is gone.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// A sound decoded for the mixer: at the mixer's rate, 16-bit, 1 or 2 channels interleaved.
struct Sound {
  int channels = 0;
  std::vector<int16_t> samples;
  size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

class SoftMixer {
 public:
  // As on the desktop: 32 channels, one of them kept for the voice.
  static constexpr int kEffectChannels = 31;

  explicit SoftMixer(int rate);
  SoftMixer(const SoftMixer&) = delete;
  SoftMixer& operator=(const SoftMixer&) = delete;
  int rate() const { return rate_; }

  // --- the game's thread. False when the queue is full and the note was dropped
  // (the device has stopped asking for frames for a long while).
  bool playMusic(const Sound* sound, bool loop);
  bool pauseMusic();
  bool resumeMusic();
  bool stopMusic();
  // pan -1 left .. 1 right, gain 0 .. 1. An effect finding every channel busy is not heard.
  bool playEffect(unsigned id, const Sound* sound, bool loop, float pan, float gain);
  bool stopEffect(unsigned id);
  bool stopAllEffects();
  // Effects and the voice hold still and go on where they were; the tune has its own pause.
  bool pauseEffects();
  bool resumeEffects();
  // Replaces the line being spoken; the tune ducks until the new one ends.
  bool playVoice(const Sound* sound);
  bool stopVoice();

  // --- the device's thread: `frames` stereo frames into `out`, replacing what was there.
  void render(float* out, int frames);
  void render(int16_t* out, int frames);

 private:
  enum class Op : uint8_t {
    PlayMusic, PauseMusic, ResumeMusic, StopMusic, PlayEffect, StopEffect, StopAllEffects, PauseEffects,
    ResumeEffects, PlayVoice, StopVoice
  };
  struct Note {
    Op op{};
    bool loop = false;
    unsigned id = 0;
    const Sound* sound = nullptr;
    float left = 1, right = 1;
  };
  struct Channel {
    const Sound* sound = nullptr;  // null: free
    size_t at = 0;
    bool loop = false;
    unsigned id = 0;
    float left = 1, right = 1;
  };
  // A sound cut off (a line replaced, a loop stopped) fades out over 5 ms
  // instead of stopping mid-wave, which would click.
  struct Fading {
    Channel channel;
    int left = 0;
  };
  static constexpr int kFadeChannels = 8;
  // Enough for every call of several seconds of play without the device.
  static constexpr size_t kQueue = 1024;
  // Frames mixed at a time into the float buffer for 16-bit output.
  static constexpr int kChunk = 256;

  bool send(const Note& note);
  // Hands the channel's sound to a fading channel (when one is free) and frees it.
  void fadeOut(Channel& c);
  static void mixFading(Fading& f, float* out, int frames, int fadeFrames);
  void take();
  void apply(const Note& note);
  // Adds one channel's next `frames` frames to `out` at `volume`; true while it still plays.
  static bool mixInto(Channel& c, float* out, int frames, float volume);
  void mix(float* out, int frames);

  const int rate_;
  // The tune's volume steps once per this many frames (the desktop's 1024 at 44.1 kHz).
  const int stepFrames_;
  const int fadeFrames_;

  std::array<Note, kQueue> queue_{};
  std::atomic<size_t> written_{0};
  std::atomic<size_t> read_{0};

  // The device's thread only, from here on.
  Channel music_, voice_;
  std::array<Channel, kEffectChannels> effects_{};
  std::array<Fading, kFadeChannels> fading_{};
  bool musicPaused_ = false;
  bool effectsPaused_ = false;
  int musicVolume_;
  int musicTarget_;
  int untilStep_;
  std::array<float, 2 * kChunk> scratch_{};
};

}  // namespace engine
