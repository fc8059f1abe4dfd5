#include "engine/audio/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr int kHalfTaps = 16;
// The kernel is tabled at this many offsets between two input samples; the
// nearest one is taken, a timing error under 1/8192 of a sample.
constexpr int kPhases = 4096;

// Blackman-windowed sinc, tabled by phase, each phase scaled to a gain of one.
std::vector<float> kernel(double cutoff) {
  std::vector<float> table(size_t{kPhases} * 2 * kHalfTaps);
  const double pi = 3.14159265358979323846;
  for (int p = 0; p < kPhases; ++p) {
    double frac = static_cast<double>(p) / kPhases;
    float* taps = &table[size_t(p) * 2 * kHalfTaps];
    double sum = 0;
    for (int k = 0; k < 2 * kHalfTaps; ++k) {
      double t = (k - kHalfTaps + 1) - frac;  // from the input sample to the output point
      double x = cutoff * t;
      double sinc = std::abs(x) < 1e-12 ? 1 : std::sin(pi * x) / (pi * x);
      double w = (t + kHalfTaps) / (2.0 * kHalfTaps);  // 0 .. 1 over the window
      double window = w <= 0 || w >= 1 ? 0 : 0.42 - 0.5 * std::cos(2 * pi * w) + 0.08 * std::cos(4 * pi * w);
      taps[k] = static_cast<float>(sinc * window);
      sum += taps[k];
    }
    for (int k = 0; k < 2 * kHalfTaps; ++k) taps[k] = static_cast<float>(taps[k] / sum);
  }
  return table;
}

}  // namespace

std::vector<float> resample(const std::vector<float>& in, int channels, int from, int to, bool periodic) {
  if (channels <= 0 || from <= 0 || to <= 0 || in.empty()) return {};
  const size_t c = static_cast<size_t>(channels);
  const size_t frames = in.size() / c;
  if (from == to || frames == 0) return std::vector<float>(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(frames * c));

  // A loop keeps a whole number of frames; a sound keeps every sample's worth of its tail.
  const double exact = static_cast<double>(frames) * to / from;
  const size_t outFrames = periodic ? std::max<size_t>(1, static_cast<size_t>(std::llround(exact)))
                                    : static_cast<size_t>(std::ceil(exact));
  const double step = periodic ? static_cast<double>(frames) / static_cast<double>(outFrames)
                               : static_cast<double>(from) / to;
  const std::vector<float> taps = kernel(0.9 * std::min(1.0, static_cast<double>(to) / from));

  // The input with what lies beyond each end (the loop's other end, or silence)
  // written out once, so the filter reads straight through.
  const size_t pad = kHalfTaps + 1;
  std::vector<float> padded((frames + 2 * pad) * c, 0.f);
  std::copy(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(frames * c), padded.begin() + static_cast<std::ptrdiff_t>(pad * c));
  if (periodic)
    for (size_t i = 0; i < pad; ++i)
      for (size_t ch = 0; ch < c; ++ch) {
        padded[i * c + ch] = in[((frames - pad % frames + i) % frames) * c + ch];
        padded[(pad + frames + i) * c + ch] = in[(i % frames) * c + ch];
      }

  std::vector<float> out(outFrames * c);
  for (size_t j = 0; j < outFrames; ++j) {
    double x = static_cast<double>(j) * step;
    size_t base = static_cast<size_t>(x);
    int phase = static_cast<int>(std::lround((x - static_cast<double>(base)) * kPhases));
    if (phase == kPhases) phase = 0, ++base;
    const float* k = &taps[size_t(phase) * 2 * kHalfTaps];
    // The first tap reads input frame base - kHalfTaps + 1, at base + 1 in the padded copy.
    const float* p = &padded[(base + pad - kHalfTaps + 1) * c];
    for (size_t ch = 0; ch < c; ++ch) {
      float acc = 0;
      for (int t = 0; t < 2 * kHalfTaps; ++t) acc += k[t] * p[size_t(t) * c + ch];
      out[j * c + ch] = acc;
    }
  }
  return out;
}

}  // namespace engine
