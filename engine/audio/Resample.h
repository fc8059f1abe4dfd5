// A sound's rate changed once, when it is loaded, so the mixer only ever adds
// samples up: a windowed-sinc filter (32 taps), flat to 0.9 of the lower
// Nyquist frequency and more than 70 dB down past it.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// `in` holds `frames` interleaved frames of `channels` samples at rate `from`;
// the result is at rate `to`. A `periodic` sound is a loop: its end runs on
// into its start, and its length is rounded to whole frames at the new rate, so
// that it still joins without a seam (the loop's pitch moves by less than one
// part in a million). Equal rates give the very samples back.
std::vector<float> resample(const std::vector<float>& in, int channels, int from, int to, bool periodic);

}  // namespace engine
