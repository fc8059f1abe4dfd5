// What the Android sound tests share: the stand-in device's output as a WAV
// file, a reference decode by mpg123 (honouring the gapless header, as the
// desktop's SDL_mixer does), and finding where a known sound starts in a mix.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <chrono>
#include <thread>

#include "StandInAAudio.h"
#include "engine/audio/Mp3Decoder.h"
#include "engine/audio/Resample.h"
#include "engine/audio/SoftMixer.h"

namespace sound_test {

inline std::string asset(const std::string& name) { return std::string(GLACETTE_ASSET_DIR) + "/" + name; }

inline std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// mpg123's decode of a file: interleaved floats with the file's channels.
inline std::vector<float> mpg123(const std::string& path) {
  std::string raw = run("mpg123 -q -e f32 -s '" + path + "'");
  std::vector<float> out(raw.size() / sizeof(float));
  std::copy_n(raw.data(), out.size() * sizeof(float), reinterpret_cast<char*>(out.data()));
  return out;
}

// A sound as the backend makes it for the mixer at `rate`.
inline engine::Sound forMixer(const std::string& path, int rate, bool loop) {
  engine::DecodedSound d;
  std::string error;
  engine::Sound s;
  if (!engine::decodeMp3File(path, d, error)) return s;
  std::vector<float> at = engine::resample(d.samples, d.channels, d.rate, rate, loop);
  s.channels = d.channels;
  for (float v : at) s.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(v * 32768.f, -32768.f, 32767.f))));
  return s;
}

// The backend's thread moves the stream; a test waits for it to get there.
inline bool waitForState(aaudio_stream_state_t want) {
  for (int i = 0; i < 2000 && standin_aaudio::state() != want; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return standin_aaudio::state() == want;
}

// Stereo floats as a 16-bit WAV, written whole.
inline bool writeWav(const std::string& path, const std::vector<float>& stereo, int rate) {
  std::ofstream out(path + ".part", std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  uint32_t bytes = static_cast<uint32_t>(stereo.size() * 2);
  out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(2), u32(uint32_t(rate)),
      u32(uint32_t(rate) * 4), u16(4), u16(16), out.write("data", 4), u32(bytes);
  for (float v : stereo) u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(v * 32768.f, -32768.f, 32767.f)))));
  out.close();
  return out && std::rename((path + ".part").c_str(), path.c_str()) == 0;
}

// Where `sound` (mono or stereo, at the mix's rate) starts in the stereo `mix`,
// searched from frame `from` to `to`: the offset whose stretch of the mix looks
// most like the sound's first `span` frames (normalised cross-correlation of
// the left channel). Other sounds playing at once barely move it.
inline long findOnset(const std::vector<float>& mix, const engine::Sound& sound, long from, long to, long span) {
  const long frames = static_cast<long>(mix.size() / 2);
  span = std::min<long>(span, static_cast<long>(sound.frames()));
  std::vector<double> ref(static_cast<size_t>(span));
  double refEnergy = 0;
  for (long i = 0; i < span; ++i) {
    ref[size_t(i)] = sound.samples[size_t(i) * size_t(sound.channels)] / 32768.0;
    refEnergy += ref[size_t(i)] * ref[size_t(i)];
  }
  long best = -1;
  double bestScore = -2;
  for (long at = std::max(0L, from); at <= to && at + span <= frames; ++at) {
    double dot = 0, energy = 0;
    for (long i = 0; i < span; ++i) {
      double x = mix[size_t(2 * (at + i))];
      dot += x * ref[size_t(i)];
      energy += x * x;
    }
    double score = energy > 0 && refEnergy > 0 ? dot / std::sqrt(energy * refEnergy) : -1;
    if (score > bestScore) bestScore = score, best = at;
  }
  return best;
}

}  // namespace sound_test
