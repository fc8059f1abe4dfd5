#include "engine/audio/MixerBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/audio/Ducking.h"
#include "engine/system/Log.h"

namespace engine {

namespace {
// Kept for the voice, so no burst of effects can take its channel.
constexpr int kVoiceChannel = 0;
// About 23 ms at 44.1 kHz: a click follows the finger without starving the device.
// The duck steps once a buffer, so the buffer is the duck's step.
constexpr int kBufferFrames = ducking::kStepFrames;
constexpr int kDuckedMusicVolume = ducking::kDucked;
constexpr int kDuckStep = ducking::kStep;
static_assert(MIX_MAX_VOLUME == ducking::kFull);

// Where the music's volume is heading; set from the game's thread and the mixer's.
std::atomic<int> musicTarget{MIX_MAX_VOLUME};
// Where it is; the mixer's thread only.
int musicNow = MIX_MAX_VOLUME;

// SDL_mixer calls both on its own thread, with the mixer locked (the lock is recursive).
void channelFinished(int channel) {
  if (channel == kVoiceChannel) musicTarget = MIX_MAX_VOLUME;
}

// Called after every buffer is mixed; it leaves the sound alone and steps the
// music's volume for the next buffer.
void rampMusic(void*, Uint8*, int) {
  int target = musicTarget;
  if (musicNow == target) return;
  musicNow = musicNow < target ? std::min(target, musicNow + kDuckStep) : std::max(target, musicNow - kDuckStep);
  Mix_VolumeMusic(musicNow);
}
}  // namespace

MixerBackend::Device MixerBackend::openDevice(std::string& missing) {
  Device result = Device::Missing;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    missing = SDL_GetError();
  } else {
    // MP3 support is a plug-in of SDL_mixer; without it loading a tune fails and says so.
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(ducking::kStepRate, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
      missing = Mix_GetError();
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    } else {
      Mix_AllocateChannels(kChannels);
      Mix_ReserveChannels(kVoiceChannel + 1);
      musicTarget = musicNow = MIX_MAX_VOLUME;
      Mix_VolumeMusic(MIX_MAX_VOLUME);
      Mix_ChannelFinished(channelFinished);
      Mix_SetPostMix(rampMusic, nullptr);
      result = Device::Open;
    }
  }
  return result;
}

void MixerBackend::settleAs(Device result, const std::string& missing) {
  device_ = result;
  if (result == Device::Missing) unsaid_ = "audio: no sound device (" + missing + "); sounds are silent";
  // What was asked for meanwhile happens now, in order, before any later call.
  std::vector<std::function<void()>> calls;
  calls.swap(waiting_);
  for (auto& call : calls) call();
  settled_.notify_all();
}

void MixerBackend::startOpening() {
  if (device_ != Device::Unopened) return;
  device_ = Device::Opening;
  // An SDL thread, so SDL frees what it keeps per thread (its error text) when it ends.
  opener_ = SDL_CreateThread(
      [](void* self) {
        auto* me = static_cast<MixerBackend*>(self);
        std::string missing;
        Device result = me->openDevice(missing);
        std::lock_guard<std::mutex> lock(me->m_);
        me->settleAs(result, missing);
        return 0;
      },
      "glacette-audio", this);
  if (!opener_) {
    std::string missing;
    settleAs(openDevice(missing), missing);
  }
}

void MixerBackend::run(std::function<void()> call) {
  std::lock_guard<std::mutex> lock(m_);
  startOpening();
  if (device_ == Device::Opening) {
    waiting_.push_back(std::move(call));
    return;
  }
  sayUnsaid();
  call();
}

void MixerBackend::settle(std::unique_lock<std::mutex>& lock) const {
  settled_.wait(lock, [this] { return device_ != Device::Opening; });
  sayUnsaid();
}

void MixerBackend::sayUnsaid() const {
  if (unsaid_.empty()) return;
  log("%s", unsaid_.c_str());
  unsaid_.clear();
}

const std::vector<std::string>& MixerBackend::recordedCalls() const {
  std::unique_lock<std::mutex> lock(m_);
  if (device_ != Device::Unopened) settle(lock);
  return fallback_.recordedCalls();
}

void MixerBackend::clearRecordedCalls() {
  std::unique_lock<std::mutex> lock(m_);
  if (device_ != Device::Unopened) settle(lock);
  fallback_.clearRecordedCalls();
}

MixerBackend::~MixerBackend() {
  if (opener_) SDL_WaitThread(opener_, nullptr);
  if (device_ != Device::Open) return;
  Mix_ChannelFinished(nullptr);
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
  for (auto& [path, m] : musics_) Mix_FreeMusic(m);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Music* MixerBackend::music(const std::string& path) {
  if (path.empty()) return nullptr;
  if (auto it = musics_.find(path); it != musics_.end()) return it->second;
  Mix_Music* m = Mix_LoadMUS(path.c_str());
  // A file that will not decode is logged each time it is asked for, like a missing one.
  if (!m) {
    log("audio: cannot read music %s: %s", path.c_str(), Mix_GetError());
    return nullptr;
  }
  return musics_[path] = m;
}

Mix_Chunk* MixerBackend::chunk(const std::string& path) {
  if (path.empty()) return nullptr;
  if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
  Mix_Chunk* c = Mix_LoadWAV(path.c_str());
  if (!c) {
    log("audio: cannot read effect %s: %s", path.c_str(), Mix_GetError());
    return nullptr;
  }
  return chunks_[path] = c;
}

void MixerBackend::preloadMusic(const std::string& name, const std::string& path) {
  run([=, this] {
    if (!open()) return fallback_.preloadMusic(name, path);
    music(path);
  });
}

void MixerBackend::playMusic(const std::string& name, const std::string& path, bool loop) {
  run([=, this] {
    if (!open()) return fallback_.playMusic(name, path, loop);
    Mix_HaltMusic();
    Mix_Music* m = music(path);
    // SDL_mixer loops inside the decoder (mpg123 seeks back to the start), so
    // the join is as clean as the decoder's handling of the MP3's gapless header.
    if (m && Mix_PlayMusic(m, loop ? -1 : 1) != 0) log("audio: cannot play music %s: %s", path.c_str(), Mix_GetError());
  });
}

void MixerBackend::pauseMusic() {
  run([this] {
    if (!open()) return fallback_.pauseMusic();
    Mix_PauseMusic();
  });
}

void MixerBackend::resumeMusic() {
  run([this] {
    if (!open()) return fallback_.resumeMusic();
    Mix_ResumeMusic();
  });
}

void MixerBackend::stopMusic() {
  run([this] {
    if (!open()) return fallback_.stopMusic();
    Mix_HaltMusic();
  });
}

bool MixerBackend::isMusicPlaying() const {
  std::unique_lock<std::mutex> lock(m_);
  if (device_ != Device::Unopened) settle(lock);
  switch (device_) {
    case Device::Open:
      return Mix_PlayingMusic() && !Mix_PausedMusic();
    case Device::Missing:
      return fallback_.isMusicPlaying();
    case Device::Unopened:
    case Device::Opening:
      break;
  }
  return false;
}

void MixerBackend::preloadEffect(const std::string& name, const std::string& path) {
  run([=, this] {
    if (!open()) return fallback_.preloadEffect(name, path);
    chunk(path);
  });
}

bool MixerBackend::playEffect(unsigned id, const std::string& name, const std::string& path, bool loop, float pitch,
                              float pan, float gain) {
  std::unique_lock<std::mutex> lock(m_);
  startOpening();
  settle(lock);
  if (!open()) return fallback_.playEffect(id, name, path, loop, pitch, pan, gain);
  // SDL_mixer has no pitch control: every effect plays as recorded.
  Mix_Chunk* c = chunk(path);
  if (!c) return false;
  int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (channel < 0) return false;  // every channel busy: this click is dropped
  channelIds_[static_cast<size_t>(channel)] = id;
  // A channel keeps its panning and volume from the effect it played before.
  float p = std::clamp(pan, -1.f, 1.f);
  auto side = [](float f) { return static_cast<Uint8>(std::lround(255 * std::min(1.f, f))); };
  Mix_SetPanning(channel, side(1 - p), side(1 + p));
  Mix_Volume(channel, static_cast<int>(std::lround(MIX_MAX_VOLUME * std::clamp(gain, 0.f, 1.f))));
  return true;
}

void MixerBackend::stopEffect(unsigned id) {
  run([id, this] {
    if (!open()) return fallback_.stopEffect(id);
    for (int c = kVoiceChannel + 1; c < kChannels; ++c)
      if (channelIds_[static_cast<size_t>(c)] == id && Mix_Playing(c)) Mix_HaltChannel(c);
  });
}

void MixerBackend::stopAllEffects() {
  run([this] {
    if (!open()) return fallback_.stopAllEffects();
    Mix_HaltChannel(-1);
  });
}

void MixerBackend::pauseAllEffects() {
  run([this] {
    if (!open()) return fallback_.pauseAllEffects();
    Mix_Pause(-1);
  });
}

void MixerBackend::resumeAllEffects() {
  run([this] {
    if (!open()) return fallback_.resumeAllEffects();
    Mix_Resume(-1);
  });
}

void MixerBackend::playVoice(const std::string& name, const std::string& path) {
  run([=, this] {
    if (!open()) return fallback_.playVoice(name, path);
    Mix_Chunk* c = chunk(path);
    if (!c) return;
    // Taking the channel over ends the line before, which lifts the duck; it goes down again at once.
    if (Mix_PlayChannel(kVoiceChannel, c, 0) < 0) {
      log("audio: cannot play voice %s: %s", path.c_str(), Mix_GetError());
      return;
    }
    Mix_Volume(kVoiceChannel, MIX_MAX_VOLUME);
    musicTarget = kDuckedMusicVolume;
  });
}

void MixerBackend::stopVoice() {
  run([this] {
    if (!open()) return fallback_.stopVoice();
    Mix_HaltChannel(kVoiceChannel);
  });
}

}  // namespace engine
