/*
 * Plays the part of the AAudio library so that a test can stand in for the sound device. The
 * extern "C" functions answer the audio backend, while those in standin_aaudio belong to the test.
 * A builder gathers settings, opening joins them with gDevice into a stream kept in gStreams, and
 * play() then pulls sound through the stream's data callback on the test's own thread. The device
 * is read only while a stream is being opened, so reset() has to come before the open it should
 * shape.
 */
#include "StandInAAudio.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>

// Opening copies the whole struct into the stream, so changing or deleting the builder afterwards
// leaves that stream as it was.
struct AAudioStreamBuilderStruct {
  aaudio_direction_t direction = AAUDIO_DIRECTION_OUTPUT;
  int32_t rate = AAUDIO_UNSPECIFIED;
  int32_t channels = AAUDIO_UNSPECIFIED;
  aaudio_format_t format = AAUDIO_FORMAT_UNSPECIFIED;
  aaudio_performance_mode_t performance = AAUDIO_PERFORMANCE_MODE_NONE;
  AAudioStream_dataCallback data = nullptr;
  void* dataUser = nullptr;
  AAudioStream_errorCallback error = nullptr;
  void* errorUser = nullptr;
};

// `asked` keeps the request untouched, and the fields after it hold what the stream was given.
// Both sample buffers hold one burst, but the callback is handed only the one that matches
// `format`.
struct AAudioStreamStruct {
  AAudioStreamBuilderStruct asked;
  int32_t rate = 0, channels = 2, burst = 0, bufferSize = 0;
  aaudio_format_t format = AAUDIO_FORMAT_PCM_FLOAT;
  aaudio_stream_state_t state = AAUDIO_STREAM_STATE_OPEN;
  std::vector<float> floats;
  std::vector<int16_t> shorts;
};

namespace {

// Guards the device, the stream list, the open count and the changes of state. It is not
// recursive, so it must be free while a backend callback runs: a callback that asked for the state
// would otherwise deadlock.
std::mutex gLock;
standin_aaudio::Device gDevice;
// Every stream ever opened stays here (closed ones marked so), so a test can
// look at a stream the backend has let go of, and a late call cannot crash.
std::vector<std::unique_ptr<AAudioStreamStruct>> gStreams;
// Goes down only on close, so a disconnected stream still counts as open until the backend closes
// it.
int gOpen = 0;
// One flag per thread, so work on other threads during a callback is not taken for the callback's
// own.
thread_local bool gInCallback = false;

// Call with gLock held. The pointer stays good after unlocking, because the list owns each stream
// on the heap and growing the list does not move it; only the clearing in reset() ends it.
AAudioStreamStruct* newest() {
  return gStreams.empty() ? nullptr : gStreams.back().get();
}

}  // namespace

extern "C" {

// Codes without a case of their own, such as AAUDIO_ERROR_INVALID_HANDLE from a second close, come
// out as the general text.
const char* AAudio_convertResultToText(aaudio_result_t r) {
  switch (r) {
    case AAUDIO_OK: return "AAUDIO_OK";
    case AAUDIO_ERROR_DISCONNECTED: return "AAUDIO_ERROR_DISCONNECTED";
    case AAUDIO_ERROR_INVALID_STATE: return "AAUDIO_ERROR_INVALID_STATE";
    case AAUDIO_ERROR_UNAVAILABLE: return "AAUDIO_ERROR_UNAVAILABLE";
    default: return "AAUDIO_ERROR";
  }
}

aaudio_result_t AAudio_createStreamBuilder(AAudioStreamBuilder** builder) {
  if (!builder) return AAUDIO_ERROR_NULL;
  *builder = new AAudioStreamBuilderStruct();
  return AAUDIO_OK;
}
void AAudioStreamBuilder_setDirection(AAudioStreamBuilder* b, aaudio_direction_t d) { b->direction = d; }
void AAudioStreamBuilder_setSampleRate(AAudioStreamBuilder* b, int32_t r) { b->rate = r; }
void AAudioStreamBuilder_setChannelCount(AAudioStreamBuilder* b, int32_t c) { b->channels = c; }
void AAudioStreamBuilder_setFormat(AAudioStreamBuilder* b, aaudio_format_t f) { b->format = f; }
// Accepted but not recorded, as are usage and content type below, so these settings change nothing
// in the stream.
void AAudioStreamBuilder_setSharingMode(AAudioStreamBuilder*, aaudio_sharing_mode_t) {}
void AAudioStreamBuilder_setPerformanceMode(AAudioStreamBuilder* b, aaudio_performance_mode_t m) { b->performance = m; }
void AAudioStreamBuilder_setUsage(AAudioStreamBuilder*, aaudio_usage_t) {}
void AAudioStreamBuilder_setContentType(AAudioStreamBuilder*, aaudio_content_type_t) {}
void AAudioStreamBuilder_setDataCallback(AAudioStreamBuilder* b, AAudioStream_dataCallback c, void* user) {
  b->data = c;
  b->dataUser = user;
}
void AAudioStreamBuilder_setErrorCallback(AAudioStreamBuilder* b, AAudioStream_errorCallback c, void* user) {
  b->error = c;
  b->errorUser = user;
}

aaudio_result_t AAudioStreamBuilder_openStream(AAudioStreamBuilder* b, AAudioStream** stream) {
  if (!b || !stream) return AAUDIO_ERROR_NULL;
  std::lock_guard<std::mutex> lock(gLock);
  // The refusals come before anything is created, so a failed open leaves `*stream` unwritten and
  // both stream counts unchanged.
  if (gDevice.refuse) return AAUDIO_ERROR_UNAVAILABLE;
  if (b->direction != AAUDIO_DIRECTION_OUTPUT) return AAUDIO_ERROR_UNIMPLEMENTED;
  auto s = std::make_unique<AAudioStreamStruct>();
  s->asked = *b;
  // A stated rate is granted as it is: on a 48000 device, asking for 44100 gives 44100, and only
  // an unspecified rate gives 48000.
  s->rate = b->rate == AAUDIO_UNSPECIFIED ? gDevice.rate : b->rate;
  s->channels = b->channels == AAUDIO_UNSPECIFIED ? 2 : b->channels;
  // A 16-bit device gives 16-bit streams whatever is asked for.
  s->format = b->format == AAUDIO_FORMAT_UNSPECIFIED || gDevice.format == AAUDIO_FORMAT_PCM_I16 ? gDevice.format : b->format;
  s->burst = gDevice.burst;
  s->bufferSize = 4 * gDevice.burst;
  // Room for one burst in samples: 192 frames of 2 channels make 384. play() never asks for more
  // than a burst, so this is enough.
  s->floats.resize(size_t(s->burst) * size_t(s->channels));
  s->shorts.resize(size_t(s->burst) * size_t(s->channels));
  *stream = s.get();
  gStreams.push_back(std::move(s));
  ++gOpen;
  return AAUDIO_OK;
}
aaudio_result_t AAudioStreamBuilder_delete(AAudioStreamBuilder* b) {
  delete b;
  return AAUDIO_OK;
}

// Only marks the stream, which remains in gStreams. The state check keeps a second close from
// lowering gOpen twice.
aaudio_result_t AAudioStream_close(AAudioStream* s) {
  std::lock_guard<std::mutex> lock(gLock);
  if (!s || s->state == AAUDIO_STREAM_STATE_CLOSED) return AAUDIO_ERROR_INVALID_HANDLE;
  s->state = AAUDIO_STREAM_STATE_CLOSED;
  --gOpen;
  return AAUDIO_OK;
}
// Goes straight to the final state, without the STARTING, PAUSING or STOPPING steps between. A
// disconnected stream refuses every such request, but can still be closed.
static aaudio_result_t moveTo(AAudioStream* s, aaudio_stream_state_t to) {
  std::lock_guard<std::mutex> lock(gLock);
  if (!s || s->state == AAUDIO_STREAM_STATE_CLOSED) return AAUDIO_ERROR_INVALID_HANDLE;
  if (s->state == AAUDIO_STREAM_STATE_DISCONNECTED) return AAUDIO_ERROR_DISCONNECTED;
  s->state = to;
  return AAUDIO_OK;
}
aaudio_result_t AAudioStream_requestStart(AAudioStream* s) { return moveTo(s, AAUDIO_STREAM_STATE_STARTED); }
aaudio_result_t AAudioStream_requestPause(AAudioStream* s) { return moveTo(s, AAUDIO_STREAM_STATE_PAUSED); }
aaudio_result_t AAudioStream_requestStop(AAudioStream* s) { return moveTo(s, AAUDIO_STREAM_STATE_STOPPED); }
aaudio_stream_state_t AAudioStream_getState(AAudioStream* s) {
  std::lock_guard<std::mutex> lock(gLock);
  return s->state;
}
aaudio_result_t AAudioStream_setBufferSizeInFrames(AAudioStream* s, int32_t n) {
  std::lock_guard<std::mutex> lock(gLock);
  // Between one burst and four: with a burst of 192, asking for 100 gives 192, 384 stays 384 and
  // 1000 gives 768. The caller gets the granted size back, not AAUDIO_OK.
  s->bufferSize = std::clamp(n, s->burst, 4 * s->burst);
  return s->bufferSize;
}
// This getter and the three below take no lock, since their fields are set before the open returns
// and do not change afterwards.
int32_t AAudioStream_getFramesPerBurst(AAudioStream* s) { return s->burst; }
int32_t AAudioStream_getSampleRate(AAudioStream* s) { return s->rate; }
int32_t AAudioStream_getChannelCount(AAudioStream* s) { return s->channels; }
aaudio_format_t AAudioStream_getFormat(AAudioStream* s) { return s->format; }

}  // extern "C"

namespace standin_aaudio {

void reset(const Device& device) {
  std::lock_guard<std::mutex> lock(gLock);
  gDevice = device;
  for (auto& s : gStreams)
    if (s->state != AAUDIO_STREAM_STATE_CLOSED) return;  // a backend still holds one: keep it answerable
  gStreams.clear();
}

// Counts closed streams too: after two opens and one close this gives 2, while streamsOpen() gives
// 1.
int streamsOpened() {
  std::lock_guard<std::mutex> lock(gLock);
  return static_cast<int>(gStreams.size());
}
int streamsOpen() {
  std::lock_guard<std::mutex> lock(gLock);
  return gOpen;
}
aaudio_stream_state_t state() {
  std::lock_guard<std::mutex> lock(gLock);
  return newest() ? newest()->state : AAUDIO_STREAM_STATE_CLOSED;
}
int32_t rate() {
  std::lock_guard<std::mutex> lock(gLock);
  return newest() ? newest()->rate : 0;
}
aaudio_format_t format() {
  std::lock_guard<std::mutex> lock(gLock);
  return newest() ? newest()->format : AAUDIO_FORMAT_INVALID;
}
int32_t channels() {
  std::lock_guard<std::mutex> lock(gLock);
  return newest() ? newest()->channels : 0;
}
aaudio_performance_mode_t performanceMode() {
  std::lock_guard<std::mutex> lock(gLock);
  return newest() ? newest()->asked.performance : AAUDIO_PERFORMANCE_MODE_NONE;
}
int32_t bufferSize() {
  std::lock_guard<std::mutex> lock(gLock);
  return newest() ? newest()->bufferSize : 0;
}

// Returns the frames really played, which is fewer than asked when the stream leaves the started
// state or its callback asks to stop.
size_t play(size_t frames, std::vector<float>& out) {
  AAudioStreamStruct* s;
  {
    std::lock_guard<std::mutex> lock(gLock);
    s = newest();
    if (!s || s->state != AAUDIO_STREAM_STATE_STARTED || !s->asked.data) return 0;
  }
  // As a device: the callback runs without the stand-in's lock, so the stream
  // may be paused meanwhile from another thread, which takes effect at the next burst.
  size_t done = 0;
  const size_t c = size_t(s->channels);
  while (done < frames) {
    {
      std::lock_guard<std::mutex> lock(gLock);
      if (s->state != AAUDIO_STREAM_STATE_STARTED) break;
    }
    // For 500 frames and a burst of 192 the callback is asked for 192, 192 and then 116.
    int32_t n = static_cast<int32_t>(std::min<size_t>(size_t(s->burst), frames - done));
    bool i16 = s->format == AAUDIO_FORMAT_PCM_I16;
    // Set around the callback alone, so the growth of `out` below does not count as happening
    // inside it.
    gInCallback = true;
    aaudio_data_callback_result_t r =
        s->asked.data(s, s->asked.dataUser, i16 ? static_cast<void*>(s->shorts.data()) : s->floats.data(), n);
    gInCallback = false;
    for (size_t i = 0; i < size_t(n); ++i)
      for (size_t ch = 0; ch < 2; ++ch) {
        // Makes stereo of any channel count: with one channel both sides read sample i, and with
        // more than two only the first two are heard.
        size_t k = i * c + std::min(ch, c - 1);
        // Dividing by 32768 maps -32768 to -1.0 and 16384 to 0.5.
        out.push_back(i16 ? s->shorts[k] / 32768.f : s->floats[k]);
      }
    done += size_t(n);
    // Checked after the copy, so the burst that came with the stop is still delivered and counted.
    if (r == AAUDIO_CALLBACK_RESULT_STOP) {
      std::lock_guard<std::mutex> lock(gLock);
      s->state = AAUDIO_STREAM_STATE_STOPPED;
      break;
    }
  }
  return done;
}

void unplug() {
  AAudioStreamStruct* s;
  {
    std::lock_guard<std::mutex> lock(gLock);
    s = newest();
    if (!s || s->state == AAUDIO_STREAM_STATE_CLOSED) return;
    // Set before the error callback starts, so a backend that looks at the stream from there
    // already finds it disconnected.
    s->state = AAUDIO_STREAM_STATE_DISCONNECTED;
  }
  if (!s->asked.error) return;
  // The lock is free by now, so the callback may close this stream or open another. Joining makes
  // the test wait until it has finished.
  std::thread([s] { s->asked.error(s, s->asked.errorUser, AAUDIO_ERROR_DISCONNECTED); }).join();
}

bool insideCallback() {
  return gInCallback;
}

}  // namespace standin_aaudio
