// The rate change made once per sound: a tone stays the same tone at the new
// rate, a loop stays a loop of whole frames, and equal rates change nothing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Resample.h"

TEST(Resample, AToneStaysItselfAndALoopStaysWhole) {
  struct Case {
    int from, to, channels;
    bool periodic;
  };
  const Case cases[] = {{44100, 48000, 2, true}, {44100, 48000, 1, false}, {22050, 48000, 1, false},
                        {22050, 44100, 1, true}, {48000, 44100, 2, false}};
  const double pi = 3.14159265358979323846;
  for (const Case& c : cases) {
    // A whole number of periods of 1 kHz (and 440 Hz on the right), so the loop joins.
    const size_t frames = size_t(c.from) / 10;
    std::vector<float> in(frames * size_t(c.channels));
    for (size_t i = 0; i < frames; ++i)
      for (int ch = 0; ch < c.channels; ++ch)
        in[i * size_t(c.channels) + size_t(ch)] = 0.5f * float(std::sin(2 * pi * (ch ? 440 : 1000) * double(i) / c.from));
    std::vector<float> out = engine::resample(in, c.channels, c.from, c.to, c.periodic);
    const size_t got = out.size() / size_t(c.channels);
    EXPECT_EQ(got, size_t(c.to) / 10) << c.from << " -> " << c.to;
    // Away from the ends (where a sound that is not a loop meets silence), every sample is the tone's.
    double worst = 0;
    for (size_t j = c.periodic ? 0 : 40; j + (c.periodic ? 0 : 40) < got; ++j)
      for (int ch = 0; ch < c.channels; ++ch)
        worst = std::max(worst, std::abs(out[j * size_t(c.channels) + size_t(ch)] -
                                         0.5 * std::sin(2 * pi * (ch ? 440 : 1000) * double(j) / c.to)));
    EXPECT_LT(worst, 2e-3) << c.from << " -> " << c.to << (c.periodic ? " as a loop" : "");
  }
  std::vector<float> same = {0.1f, -0.2f, 0.3f};
  EXPECT_EQ(engine::resample(same, 1, 44100, 44100, true), same);
}
