#include <gtest/gtest.h>

#include "engine/app/FramePacing.h"

using engine::FramePacing;

namespace {

// Frames `count` times, `gap` ms apart, each after a played frame.
double beatOn(FramePacing& pacing, double at, double gap, int count) {
  for (int i = 0; i < count; ++i) pacing.frameAt(at += gap, true);
  return at;
}

}  // namespace

TEST(Pacing, TheBudgetFollowsTheDisplaysBeat) {
  struct Case {
    const char* display;
    double gap, beat, budget;
  } cases[] = {
      {"60 Hz", 1000.0 / 60, 1000.0 / 60, 10},
      {"90 Hz", 1000.0 / 90, 1000.0 / 90, 0.6 * 1000.0 / 90},
      {"120 Hz", 1000.0 / 120, 1000.0 / 120, 5},
      {"30 Hz, never more than the most", 1000.0 / 30, 1000.0 / 30, FramePacing::kMostMs},
      {"a clock that stands still is no beat", 0, 1000.0 / 60, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display);
    FramePacing pacing;
    pacing.frameAt(1000, false);
    beatOn(pacing, 1000, c.gap, 30);
    EXPECT_NEAR(pacing.beatMs(), c.beat, 1e-9);
    EXPECT_NEAR(pacing.budgetMs(), c.budget, 1e-9);
  }
}

TEST(Pacing, AFrameThatComesLateHalvesTheShareWhichGrowsBackOnTime) {
  FramePacing pacing;
  const double beat = 1000.0 / 60;
  double at = beatOn(pacing, 0, beat, 10);
  EXPECT_EQ(pacing.share(), 1);
  pacing.frameAt(at += 2 * beat, true);  // one vsync missed
  EXPECT_DOUBLE_EQ(pacing.share(), 0.5);
  EXPECT_DOUBLE_EQ(pacing.budgetMs(), 5);
  EXPECT_NEAR(pacing.beatMs(), beat, 1e-9) << "a late frame is not a slower display";
  for (int i = 0; i < 3; ++i) pacing.frameAt(at += 3 * beat, true);
  EXPECT_DOUBLE_EQ(pacing.share(), 0.25) << "never less than a quarter: the pictures still come";
  at = beatOn(pacing, at, beat, 10);
  EXPECT_NEAR(pacing.share(), 0.45, 1e-9);
  beatOn(pacing, at, beat, 40);
  EXPECT_EQ(pacing.share(), 1);
}

TEST(Pacing, AWaitOrASleepSaysNothingOfTheDisplay) {
  FramePacing pacing;
  const double beat = 1000.0 / 120;
  double at = beatOn(pacing, 0, beat, 10);
  pacing.frameAt(at += 3000, false);  // woken after three seconds of nothing moving
  EXPECT_EQ(pacing.share(), 1);
  EXPECT_NEAR(pacing.beatMs(), beat, 1e-9);
  // A display that slows to 60 Hz (a phone saving its battery) is seen as such once
  // its faster frames are two seconds old.
  at = beatOn(pacing, at, 1000.0 / 60, 119);
  EXPECT_NEAR(pacing.beatMs(), beat, 1e-9);
  beatOn(pacing, at, 1000.0 / 60, 2);
  EXPECT_NEAR(pacing.beatMs(), 1000.0 / 60, 1e-9);
}
