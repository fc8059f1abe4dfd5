/*
 * Passes the game's sound requests on to a single backend, which does the playing. A request that
 * names a sound goes through locate() first, so the backend gets both the asset name and a full
 * path, or "" for a missing sound. What must outlast a change of backend is kept here: the effect
 * counter, the voice mute and the measured lengths. None of this state is guarded by a lock.
 */
#include "engine/audio/AudioEngine.h"

#if defined(__EMSCRIPTEN__)
#include "engine/audio/WebAudioBackend.h"
#elif defined(GLACETTE_AAUDIO)
#include "engine/audio/AAudioBackend.h"
#else
#include "engine/audio/MixerBackend.h"
#endif

#include "engine/audio/SilentBackend.h"
#include "engine/audio/SoundLength.h"
#include "engine/system/Files.h"
#include "engine/system/Log.h"
#include "engine/system/SafeFile.h"

namespace engine {

AudioEngine& AudioEngine::get() {
  static AudioEngine a;
  return a;
}

// Starting with the silent backend means backend_ can be called before useBackend() has ever run.
AudioEngine::AudioEngine() : backend_(std::make_unique<SilentBackend>()) {}

// Defined here because the header only declares AudioBackend, and unique_ptr needs the whole type
// to delete it.
AudioEngine::~AudioEngine() = default;

void AudioEngine::useBackend(Backend backend) {
  AudioEngine& a = get();
  // The old backend goes first, so the mixer has closed the device before a new one may open it.
  a.backend_.reset();
  // These loops ended with the old backend. lastEffectId_ runs on, so an id from before the switch
  // cannot name a new sound.
  a.loops_.clear();
  a.chosen_ = backend;
  if (backend == Backend::Mixer)
#if defined(__EMSCRIPTEN__)
    a.backend_ = std::make_unique<WebAudioBackend>();  // the page's sound device
#elif defined(GLACETTE_AAUDIO)
    a.backend_ = std::make_unique<AAudioBackend>();  // Android's
#else
    a.backend_ = std::make_unique<MixerBackend>();
#endif
  else
    a.backend_ = std::make_unique<SilentBackend>();
}

void AudioEngine::shutdown() {
  // Choosing the same backend again destroys the old one with its sounds and leaves a fresh one,
  // so later calls still have a backend to go to.
  useBackend(chosen_);
}

std::string AudioEngine::locate(const std::string& file) {
  std::string path = Files::get().fullPathForFilename(file);
  if (path.empty()) return "";  // a name outside the assets is logged by Files
  // One still being fetched plays once it is here.
  if (!Files::get().isFileExist(path) && !Files::get().awaited(path)) {
    logOnce("audio: missing sound %s", file.c_str());
    return "";
  }
  return path;
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
  trace::emit("sound", "music preload " + file);
  backend_->preloadMusic(file, locate(file));
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
  trace::emit("sound", "music play " + file + (loop ? " loop" : ""));
  // A missing tune is passed on as "" too: the SDL and AAudio backends then stop the tune before
  // it.
  backend_->playMusic(file, locate(file), loop);
}

void AudioEngine::pauseBackgroundMusic() {
  trace::emit("sound", "music pause");
  backend_->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
  trace::emit("sound", "music resume");
  backend_->resumeMusic();
}

void AudioEngine::stopBackgroundMusic() {
  trace::emit("sound", "music stop");
  backend_->stopMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() const {
  return backend_->isMusicPlaying();
}

void AudioEngine::preloadEffect(const std::string& file) {
  backend_->preloadEffect(file, locate(file));
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
  trace::emit("sound", "effect " + file + (loop ? " loop" : ""));
  // Counted before the backend answers, so a failure uses up its number: if the first effect fails
  // it returns 0, and the next one gets 2.
  unsigned id = ++lastEffectId_;
  if (!backend_->playEffect(id, file, locate(file), loop, pitch, pan, gain)) return 0;
  if (loop) loops_[id] = file;
  return id;
}

void AudioEngine::stopEffect(unsigned id) {
  if (id == 0) return;
  // Only loops are found here, so stopping a one-shot, or the same loop twice, leaves no trace
  // line but still reaches the backend.
  if (auto it = loops_.find(id); it != loops_.end()) {
    trace::emit("sound", "effect stop " + it->second);
    loops_.erase(it);
  }
  backend_->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
  loops_.clear();
  backend_->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
  backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
  backend_->resumeAllEffects();
}

void AudioEngine::playVoice(const std::string& file) {
  trace::emit("voice", file + (voiceMuted_ ? " muted" : ""));
  // Returns before locate(), so a muted line that is missing logs nothing, and a line already
  // being spoken goes on.
  if (voiceMuted_) return;
  backend_->playVoice(file, locate(file));
}

void AudioEngine::stopVoice() {
  backend_->stopVoice();
}

double AudioEngine::soundLength(const std::string& file) {
  if (auto it = lengths_.find(file); it != lengths_.end()) return it->second;
  double seconds = 0;
  if (std::string path = locate(file); !path.empty()) {
    std::vector<uint8_t> bytes;
    readFileWhole(path, bytes);
    if (auto length = mp3Length(bytes))
      seconds = *length;
    else
      logOnce("audio: cannot tell how long %s plays", file.c_str());
  }
  // Kept by asset name, so each file is read and measured at most once.
  lengths_[file] = seconds;
  return seconds;
}

const std::vector<std::string>& AudioEngine::recordedCalls() const {
  return backend_->recordedCalls();
}

void AudioEngine::clearRecordedCalls() {
  backend_->clearRecordedCalls();
}

}  // namespace engine
