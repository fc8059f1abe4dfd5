// The test's side of the stand-in AAudio (aaudio/AAudio.h): the test is the
// sound device. It decides what the next stream opened gets, pulls frames from
// the started stream's data callback in bursts as a device would, and can
// unplug the device (the error callback, on a thread of its own, as AAudio
// calls it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <aaudio/AAudio.h>

namespace standin_aaudio {

struct Device {
  int32_t rate = 48000;  // what a stream asking for no rate gets
  int32_t burst = 192;   // frames a callback is asked for: 4 ms at 48 kHz, as phones have
  aaudio_format_t format = AAUDIO_FORMAT_PCM_FLOAT;  // for a stream asking for none; a 16-bit device gives only 16-bit
  bool refuse = false;   // every open fails (no device)
};

// For the streams opened from now on; also forgets the streams of an earlier test.
void reset(const Device& device = Device{});
int streamsOpened();
int streamsOpen();
// The newest stream's state (AAUDIO_STREAM_STATE_CLOSED when there is none).
aaudio_stream_state_t state();
// What the newest stream was asked for and given.
int32_t rate();
aaudio_format_t format();
int32_t channels();
aaudio_performance_mode_t performanceMode();
int32_t bufferSize();

// Asks the newest stream for `frames` frames (whole bursts; the last may be
// short) and appends them to `out` as interleaved stereo floats. A stream that
// is not started gives nothing and the call returns 0; a 16-bit stream's
// samples are scaled to floats.
size_t play(size_t frames, std::vector<float>& out);
// The device goes away: the stream is disconnected and its error callback runs
// on a new thread. Returns once the callback has returned.
void unplug();
// True on the thread of a data callback while it runs, for a test's allocation counter.
bool insideCallback();

}  // namespace standin_aaudio
