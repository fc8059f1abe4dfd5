#include "engine/audio/AAudioBackend.h"

#include <aaudio/AAudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

#include "engine/audio/Mp3Decoder.h"
#include "engine/audio/Resample.h"
#include "engine/audio/SoftMixer.h"
#include "engine/system/Log.h"

namespace engine {

namespace {

// What holds the device now, as bits of AAudioBackend::Hold; any thread.
std::atomic<unsigned> gHolds{0};
// The backend that listens to hold(), if any.
std::mutex gLiveLock;
AAudioBackend* gLive = nullptr;

// A device that cannot be reopened at once (it is still settling) is tried again after this.
constexpr auto kRetry = std::chrono::milliseconds(500);

bool focusHeld() {
  return (gHolds.load() & static_cast<unsigned>(AAudioBackend::Hold::Focus)) != 0;
}

}  // namespace

struct AAudioCallbacks {
  // The device's thread: only mixing what is decoded already.
  static aaudio_data_callback_result_t data(AAudioStream*, void* self, void* audio, int32_t frames) {
    auto* me = static_cast<AAudioBackend*>(self);
    if (me->float_)
      me->mixer_->render(static_cast<float*>(audio), frames);
    else
      me->mixer_->render(static_cast<int16_t*>(audio), frames);
    return AAUDIO_CALLBACK_RESULT_CONTINUE;
  }

  // AAudio's own thread, not the device's; the stream may not be closed here, so
  // the backend's thread is woken to do it.
  static void error(AAudioStream* stream, void* self, aaudio_result_t error) {
    if (error != AAUDIO_ERROR_DISCONNECTED) return;
    auto* me = static_cast<AAudioBackend*>(self);
    {
      std::lock_guard<std::mutex> lock(me->m_);
      if (stream != me->stream_) return;  // one already let go of
      me->disconnected_ = true;
    }
    me->changed_.notify_all();
  }
};

void AAudioBackend::hold(Hold why, bool held) {
  const unsigned bit = static_cast<unsigned>(why);
  if (held)
    gHolds.fetch_or(bit);
  else
    gHolds.fetch_and(~bit);
  std::lock_guard<std::mutex> lock(gLiveLock);
  if (gLive) gLive->wake();
}

AAudioBackend::AAudioBackend() = default;

AAudioBackend::~AAudioBackend() {
  {
    std::lock_guard<std::mutex> lock(gLiveLock);
    if (gLive == this) gLive = nullptr;
  }
  if (control_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(m_);
      quit_ = true;
    }
    changed_.notify_all();
    control_.join();
  }
  // Closing waits for a callback that is running; after it none comes.
  if (stream_) {
    AAudioStream_requestStop(stream_);
    AAudioStream_close(stream_);
  }
}

void AAudioBackend::wake() {
  { std::lock_guard<std::mutex> lock(m_); }
  changed_.notify_all();
}

AAudioStream* AAudioBackend::openStream(int rate) {
  AAudioStreamBuilder* builder = nullptr;
  aaudio_result_t r = AAudio_createStreamBuilder(&builder);
  if (r != AAUDIO_OK) {
    log("audio: AAudio has no stream builder (%s)", AAudio_convertResultToText(r));
    return nullptr;
  }
  AAudioStreamBuilder_setDirection(builder, AAUDIO_DIRECTION_OUTPUT);
  AAudioStreamBuilder_setPerformanceMode(builder, AAUDIO_PERFORMANCE_MODE_LOW_LATENCY);
  AAudioStreamBuilder_setSharingMode(builder, AAUDIO_SHARING_MODE_SHARED);
  AAudioStreamBuilder_setFormat(builder, AAUDIO_FORMAT_PCM_FLOAT);
  AAudioStreamBuilder_setChannelCount(builder, 2);
  // The first stream takes the device's own rate, the one its fast path runs
  // at; a reopened one keeps the rate the sounds were resampled to.
  AAudioStreamBuilder_setSampleRate(builder, rate);
  AAudioStreamBuilder_setUsage(builder, AAUDIO_USAGE_GAME);
  AAudioStreamBuilder_setContentType(builder, AAUDIO_CONTENT_TYPE_MUSIC);
  AAudioStreamBuilder_setDataCallback(builder, AAudioCallbacks::data, this);
  AAudioStreamBuilder_setErrorCallback(builder, AAudioCallbacks::error, this);
  AAudioStream* stream = nullptr;
  r = AAudioStreamBuilder_openStream(builder, &stream);
  AAudioStreamBuilder_delete(builder);
  if (r != AAUDIO_OK || !stream) {
    log("audio: cannot open an AAudio stream (%s)", AAudio_convertResultToText(r));
    return nullptr;
  }
  const aaudio_format_t format = AAudioStream_getFormat(stream);
  if (AAudioStream_getChannelCount(stream) != 2 ||
      (format != AAUDIO_FORMAT_PCM_FLOAT && format != AAUDIO_FORMAT_PCM_I16) ||
      AAudioStream_getSampleRate(stream) <= 0) {
    log("audio: the AAudio stream is not the stereo float or 16-bit stream asked for");
    AAudioStream_close(stream);
    return nullptr;
  }
  float_ = format == AAUDIO_FORMAT_PCM_FLOAT;
  // Two bursts: one played while the next is mixed, the least that does not starve.
  int32_t burst = AAudioStream_getFramesPerBurst(stream);
  if (burst > 0) AAudioStream_setBufferSizeInFrames(stream, 2 * burst);
  return stream;
}

bool AAudioBackend::ready() {
  if (device_ == Device::Unopened) {
    device_ = Device::Missing;
    AAudioStream* stream = openStream(AAUDIO_UNSPECIFIED);
    if (stream) {
      mixer_ = std::make_unique<SoftMixer>(AAudioStream_getSampleRate(stream));
      stream_ = stream;
      device_ = Device::Open;
      control_ = std::thread([this] { control(); });
      std::lock_guard<std::mutex> lock(gLiveLock);
      gLive = this;
    } else {
      log("audio: no sound device; sounds are silent");
    }
  }
  return device_ == Device::Open;
}

// Starts, pauses and replaces the stream; never on the device's thread, and
// with no lock held while AAudio works.
void AAudioBackend::control() {
  std::unique_lock<std::mutex> lock(m_);
  while (!quit_) {
    if (disconnected_) {
      disconnected_ = false;
      AAudioStream* old = stream_;
      stream_ = nullptr;
      playing_ = false;
      lock.unlock();
      if (old) {
        AAudioStream_requestStop(old);
        AAudioStream_close(old);
      }
      AAudioStream* fresh = openStream(mixer_->rate());
      lock.lock();
      stream_ = fresh;
      if (!fresh) {
        changed_.wait_for(lock, kRetry, [this] { return quit_; });
        disconnected_ = true;
      }
      continue;
    }
    const bool wanted = gHolds.load() == 0;
    if (stream_ && wanted != playing_) {
      AAudioStream* s = stream_;
      lock.unlock();
      aaudio_result_t r = wanted ? AAudioStream_requestStart(s) : AAudioStream_requestPause(s);
      lock.lock();
      playing_ = wanted;
      if (r == AAUDIO_ERROR_DISCONNECTED && s == stream_) disconnected_ = true;
      else if (r != AAUDIO_OK) log("audio: the AAudio stream would not %s (%s)", wanted ? "start" : "pause",
                                   AAudio_convertResultToText(r));
      continue;
    }
    changed_.wait(lock);
  }
}

const Sound* AAudioBackend::sound(const std::string& path, bool loop) {
  if (path.empty()) return nullptr;
  auto key = std::make_pair(path, loop);
  if (auto it = sounds_.find(key); it != sounds_.end()) return it->second.get();
  DecodedSound decoded;
  std::string error;
  // A file that will not decode is logged each time it is asked for, as on the desktop.
  if (!decodeMp3File(path, decoded, error)) {
    log("audio: cannot read %s: %s", path.c_str(), error.c_str());
    return nullptr;
  }
  std::vector<float> at = resample(decoded.samples, decoded.channels, decoded.rate, mixer_->rate(), loop);
  auto s = std::make_unique<Sound>();
  s->channels = decoded.channels;
  s->samples.resize(at.size());
  for (size_t i = 0; i < at.size(); ++i)
    s->samples[i] = static_cast<int16_t>(std::lround(std::clamp(at[i] * 32768.f, -32768.f, 32767.f)));
  return (sounds_[key] = std::move(s)).get();
}

void AAudioBackend::dropped(bool sent) {
  if (sent || saidDropped_) return;
  saidDropped_ = true;
  log("audio: the sound device has not asked for sound for a long while; calls are dropped");
}

void AAudioBackend::preloadMusic(const std::string& name, const std::string& path) {
  if (!ready()) return fallback_.preloadMusic(name, path);
  sound(path, true);  // the game's one tune always loops
}

void AAudioBackend::playMusic(const std::string& name, const std::string& path, bool loop) {
  musicOn_ = !path.empty();
  musicPaused_ = false;
  if (!ready()) return fallback_.playMusic(name, path, loop);
  const Sound* s = sound(path, loop);
  musicOn_ = s != nullptr;
  dropped(s ? mixer_->playMusic(s, loop) : mixer_->stopMusic());
}

void AAudioBackend::pauseMusic() {
  if (musicOn_) musicPaused_ = true;
  if (!ready()) return fallback_.pauseMusic();
  dropped(mixer_->pauseMusic());
}

void AAudioBackend::resumeMusic() {
  musicPaused_ = false;
  if (!ready()) return fallback_.resumeMusic();
  dropped(mixer_->resumeMusic());
}

void AAudioBackend::stopMusic() {
  musicOn_ = musicPaused_ = false;
  if (!ready()) return fallback_.stopMusic();
  dropped(mixer_->stopMusic());
}

bool AAudioBackend::isMusicPlaying() const {
  if (device_ == Device::Missing) return fallback_.isMusicPlaying();
  return musicOn_ && !musicPaused_;
}

void AAudioBackend::preloadEffect(const std::string& name, const std::string& path) {
  if (!ready()) return fallback_.preloadEffect(name, path);
  sound(path, false);
}

// Like the desktop's mixer, every effect plays as recorded: no pitch.
bool AAudioBackend::playEffect(unsigned id, const std::string& name, const std::string& path, bool loop, float pitch,
                               float pan, float gain) {
  if (!ready()) return fallback_.playEffect(id, name, path, loop, pitch, pan, gain);
  // While a call has the sound, a click would only be heard when it ends, long after its moment.
  if (!loop && focusHeld()) return false;
  const Sound* s = sound(path, loop);
  if (!s) return false;
  bool sent = mixer_->playEffect(id, s, loop, pan, gain);
  dropped(sent);
  return sent;
}

void AAudioBackend::stopEffect(unsigned id) {
  if (!ready()) return fallback_.stopEffect(id);
  dropped(mixer_->stopEffect(id));
}

void AAudioBackend::stopAllEffects() {
  if (!ready()) return fallback_.stopAllEffects();
  dropped(mixer_->stopAllEffects());
}

void AAudioBackend::pauseAllEffects() {
  if (!ready()) return fallback_.pauseAllEffects();
  dropped(mixer_->pauseEffects());
}

void AAudioBackend::resumeAllEffects() {
  if (!ready()) return fallback_.resumeAllEffects();
  dropped(mixer_->resumeEffects());
}

void AAudioBackend::playVoice(const std::string& name, const std::string& path) {
  if (!ready()) return fallback_.playVoice(name, path);
  if (focusHeld()) return;  // as an effect: it would be heard out of its moment
  const Sound* s = sound(path, false);
  if (s) dropped(mixer_->playVoice(s));
}

void AAudioBackend::stopVoice() {
  if (!ready()) return fallback_.stopVoice();
  dropped(mixer_->stopVoice());
}

}  // namespace engine
