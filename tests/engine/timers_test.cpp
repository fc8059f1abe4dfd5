/*
 * Checks when node timers fire, using a simulated clock that the tests move forward themselves. A
 * Ticker in a running scene notes the engine time, or the frame length, at each callback; tests
 * schedule on it, advance in even or uneven frames, and compare the notes with the due times.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Node.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Ticker : public Node {
 public:
  // Counts living instances, so a test can tell that the last release really freed the node.
  static int alive;
  Ticker() { ++alive; }
  ~Ticker() override { --alive; }
  void once(float) { onceAt.push_back(Engine::get().time()); }
  void tick(float) { tickAt.push_back(Engine::get().time()); }
  void frame(float dt) { frames.push_back(dt); }
  std::vector<float> frames;
  std::vector<double> onceAt, tickAt;
};
int Ticker::alive = 0;

class Timers : public testing_support::EngineTest {
 protected:
  Ticker* live() {
    Scene* s = runScene();
    auto* t = createNode<Ticker>();
    s->addChild(t);
    return t;
  }
};

const std::vector<double> kUneven = {0.013, 0.047, 0.002, 0.031, 0.0905, 0.016};

TEST_F(Timers, OneShotFiresOnceAtItsTime) {
  Ticker* t = live();
  t->scheduleOnce(&Ticker::once, 0.4f);
  EXPECT_TRUE(t->isScheduled(&Ticker::once));
  advance(0.39, kUneven);
  EXPECT_TRUE(t->onceAt.empty());
  // As a double, 0.4f lies about 6e-9 above 0.4, so an exact comparison with the clock would miss
  // this frame.
  advance(0.01, kUneven);
  ASSERT_EQ(t->onceAt.size(), 1u);
  EXPECT_NEAR(t->onceAt[0], 0.4, 1e-9);
  EXPECT_FALSE(t->isScheduled(&Ticker::once));
  advance(2);
  EXPECT_EQ(t->onceAt.size(), 1u);
}

TEST_F(Timers, SchedulingAPendingTimerKeepsThePendingOne) {
  Ticker* t = live();
  t->scheduleOnce(&Ticker::once, 0.4f);
  advance(0.2);
  t->scheduleOnce(&Ticker::once, 0.4f);  // neither restarted nor doubled
  advance(0.2);
  ASSERT_EQ(t->onceAt.size(), 1u);
  EXPECT_NEAR(t->onceAt[0], 0.4, 1e-9);
  advance(1);
  EXPECT_EQ(t->onceAt.size(), 1u);

  // Cancelling first gives a fresh start.
  t->scheduleOnce(&Ticker::once, 0.5f);
  advance(0.3);
  t->unschedule(&Ticker::once);
  t->scheduleOnce(&Ticker::once, 0.5f);
  advance(0.49);
  // The clock stands at 2.19 s. The cancelled shot was due at 1.9 s and the new one is due at 2.2
  // s.
  EXPECT_EQ(t->onceAt.size(), 1u);
  advance(0.01);
  EXPECT_EQ(t->onceAt.size(), 2u);
}

TEST_F(Timers, RepeatingTimerKeepsCountThroughLongFrames) {
  Ticker* t = live();
  t->schedule(&Ticker::tick, 0.3f);
  advance(0.29);
  EXPECT_TRUE(t->tickAt.empty()) << "the first tick comes one interval after scheduling";
  advance(0.01);
  EXPECT_EQ(t->tickAt.size(), 1u);
  // Runs from 0.3 s to 1.3 s, past the ticks due at 0.6, 0.9 and 1.2.
  Engine::get().mainLoop(1.0);  // one long frame fits three intervals
  EXPECT_EQ(t->tickAt.size(), 4u);
  advance(9.0 - 1.3, kUneven);
  EXPECT_EQ(t->tickAt.size(), 30u) << "30 ticks of 0.3 s in 9 s";
  t->unschedule(&Ticker::tick);
  advance(1);
  EXPECT_EQ(t->tickAt.size(), 30u);
}

TEST_F(Timers, RepeatCountAndDelay) {
  Ticker* t = live();
  // The count is of repeats after the first call, so 2 gives three calls, and the delay replaces
  // the first interval.
  t->schedule(&Ticker::tick, 0.5f, 2, 1.0f);  // at 1.0, 1.5, 2.0
  advance(5);
  ASSERT_EQ(t->tickAt.size(), 3u);
  EXPECT_NEAR(t->tickAt[0], 1.0, 1e-9);
  EXPECT_NEAR(t->tickAt[2], 2.0, 1e-9);
}

TEST_F(Timers, AnEveryFrameTimerRunsOncePerFrameAndIsToldTheFramesLength) {
  Ticker* t = live();
  t->schedule(&Ticker::frame, 0);
  for (double dt : {0.016, 0.05, 0.002}) Engine::get().mainLoop(dt);
  ASSERT_EQ(t->frames.size(), 3u);
  EXPECT_NEAR(t->frames[0], 0.016, 1e-6);
  EXPECT_NEAR(t->frames[1], 0.05, 1e-6);
  EXPECT_NEAR(t->frames[2], 0.002, 1e-6);
}

TEST_F(Timers, FreezeWhileTheLoopIsStopped) {
  Ticker* t = live();
  t->scheduleOnce(&Ticker::once, 1.0f);
  advance(0.5);
  Engine::get().stopAnimation();
  advance(10);
  EXPECT_TRUE(t->onceAt.empty());
  Engine::get().startAnimation();
  advance(0.49);
  EXPECT_TRUE(t->onceAt.empty()) << "stopped time is not made up";
  advance(0.01);
  EXPECT_EQ(t->onceAt.size(), 1u);
}

TEST_F(Timers, EndWithTheirNodeAndWaitForItToEnter) {
  Scene* s = runScene();
  auto* t = createNode<Ticker>();
  // Our own reference keeps the node alive while it has no parent.
  t->retain();
  t->scheduleOnce(&Ticker::once, 0.1f);
  advance(0.5);
  EXPECT_TRUE(t->onceAt.empty()) << "a node outside the running scene is frozen";
  s->addChild(t);
  advance(0.1);
  EXPECT_EQ(t->onceAt.size(), 1u);

  t->schedule(&Ticker::tick, 0.1f);
  t->removeFromParent();
  t->release();
  // Zero right after the release shows that the pending repeating timer holds no reference to its
  // node.
  EXPECT_EQ(Ticker::alive, 0);
  advance(1);  // under the sanitizers this would catch a timer calling into a freed node
}

}  // namespace
