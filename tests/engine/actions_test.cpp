/*
 * Plays actions on nodes of a running scene in simulated time and checks the node's state at
 * chosen moments. A table pairs action factories with timed probes, and one test plays it under a
 * steady and an uneven frame pattern, resetting the engine before each case, so a result must not
 * depend on where the frames fall. The later tests script their own timelines for frame animation,
 * nodes outside the scene, actions that add up, stopping, and a halted loop. The clock moves by
 * the spans given to advance(), so expectations are written in the order they come due.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/Node.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Remembers every image a frame animation asks for.
class FrameNode : public Node {
 public:
  // The base setter is not called, so the images named need not exist; the list keeps order and
  // repeats.
  void setImageFile(const std::string& file) override { shown.push_back(file); }
  std::vector<std::string> shown;
};

// Frame patterns the timelines must not notice: steady 60 Hz, and uneven
// frames whose boundaries never fall on the timeline's own.
const std::vector<std::vector<double>> kFramePatterns = {
    {1.0 / 60},
    {0.013, 0.047, 0.002, 0.031, 0.0905, 0.016},
};

// The probes of a case stand in order of time, since the test advances by the difference to the
// one before. Two may share a moment, and the second then advances by 0.
struct Probe {
  double at;                            // seconds after the action started
  std::function<float(Node*)> read;     // what to look at
  float expected;
  const char* what;
};

// Holds a factory instead of an action because the case is played once for each frame pattern, and
// a run needs an action of its own.
struct TimingCase {
  const char* name;
  std::function<Action*()> make;
  std::vector<Probe> probes;
  double done;  // when the action has ended (no running action left); < 0 never
};

// The readers share one signature so that a table row can name them; visibility and the red
// channel become floats and go through the same comparison as positions.
float posX(Node* n) { return n->getPosition().x; }
float posY(Node* n) { return n->getPosition().y; }
float rot(Node* n) { return n->getRotation(); }
float opacity(Node* n) { return n->getOpacity(); }
float scaleX(Node* n) { return n->getScaleX(); }
float visible(Node* n) { return n->isVisible() ? 1.f : 0.f; }
float red(Node* n) { return n->getColor().r; }

const TimingCase kCases[] = {
    {"move to", [] { return MoveTo::create(1, {100, 0}); },
     {{0.25, posX, 25, "x"}, {1.0, posX, 100, "x"}, {1.5, posX, 100, "x"}}, 1.0},
    {"move by", [] { return MoveBy::create(0.5f, {0, -40}); }, {{0.25, posY, -20, "y"}, {0.5, posY, -40, "y"}}, 0.5},
    {"scale pulse", [] { return Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f)); },
     {{0.1, scaleX, 1.05f, "scale"}, {0.2, scaleX, 1.1f, "scale"}, {0.3, scaleX, 1.05f, "scale"}, {0.4, scaleX, 1, "scale"}},
     0.4},
    {"title wiggle",
     [] { return Sequence::create(RotateTo::create(0.5f, -10), RotateTo::create(1.0f, 10), RotateTo::create(0.5f, 0)); },
     {{0.25, rot, -5, "angle"}, {0.5, rot, -10, "angle"}, {1.0, rot, 0, "angle"}, {1.5, rot, 10, "angle"},
      {2.0, rot, 0, "angle"}},
     2.0},
    {"rotate by", [] { return RotateBy::create(0.1f, 10); }, {{0.05, rot, 5, "angle"}, {0.2, rot, 10, "angle"}}, 0.1},
    {"four hops in place", [] { return JumpBy::create(2, {0, 0}, 20, 4); },
     {{0.125, posY, 15, "height"}, {0.25, posY, 20, "height"}, {0.5, posY, 0, "height"}, {0.75, posY, 20, "height"},
      {1.0, posY, 0, "height"}, {1.75, posY, 20, "height"}, {2.0, posY, 0, "height"}, {2.0, posX, 0, "x"}},
     2.0},
    {"jump to", [] { return JumpTo::create(1, {50, 0}, 10, 1); }, {{0.5, posY, 10, "height"}, {1.0, posX, 50, "x"}}, 1.0},
    {"fade out", [] { return FadeOut::create(0.5f); }, {{0.25, opacity, 128, "opacity"}, {0.5, opacity, 0, "opacity"}}, 0.5},
    {"fade to then in", [] { return Sequence::create(FadeTo::create(0.1f, 55), FadeIn::create(0.2f)); },
     {{0.1, opacity, 55, "opacity"}, {0.2, opacity, 155, "opacity"}, {0.3, opacity, 255, "opacity"}}, 0.3},
    {"tint", [] { return TintTo::create(1, 55, 0, 0); }, {{0.5, red, 155, "red"}, {1.0, red, 55, "red"}}, 1.0},
    {"wait then show", [] { return Sequence::create(Hide::create(), DelayTime::create(2), Show::create()); },
     {{1.99, visible, 0, "visible"}, {2.0, visible, 1, "visible"}}, 2.0},
    {"instant actions run at their moment inside a sequence",
     [] { return Sequence::create(MoveBy::create(0.3f, {30, 0}), Hide::create(), MoveBy::create(0.3f, {30, 0}), Show::create()); },
     {{0.29, visible, 1, "visible"}, {0.3, visible, 0, "visible"}, {0.45, posX, 45, "x"}, {0.6, visible, 1, "visible"}},
     0.6},
    {"sequence carries left-over time",
     [] { return Sequence::create(MoveBy::create(0.3f, {30, 0}), MoveBy::create(0.7f, {0, 70})); },
     {{0.5, posX, 30, "x"}, {0.5, posY, 20, "y"}, {1.0, posY, 70, "y"}}, 1.0},
    {"spawn ends with its longest action",
     [] { return Spawn::create(MoveTo::create(1, {100, 0}), FadeOut::create(0.5f)); },
     {{0.25, posX, 25, "x"}, {0.25, opacity, 128, "opacity"}, {0.5, opacity, 0, "opacity"}, {0.75, posX, 75, "x"}}, 1.0},
    {"repeat n times",
     [] { return Repeat::create(Sequence::create(MoveBy::create(0.1f, {10, 0}), MoveBy::create(0.1f, {-10, 0})), 3); },
     {{0.05, posX, 5, "x"}, {0.45, posX, 5, "x"}, {0.55, posX, 5, "x"}, {0.6, posX, 0, "x"}}, 0.6},
    {"repeat forever", [] { return RepeatForever::create(RotateBy::create(0.1f, 10)); },
     {{0.05, rot, 5, "angle"}, {1.05, rot, 105, "angle"}, {10.0, rot, 1000, "angle"}}, -1},
    {"blink forever",
     [] { return RepeatForever::create(Sequence::create(FadeOut::create(0.5f), DelayTime::create(0.1f), FadeIn::create(0.5f))); },
     {{0.5, opacity, 0, "opacity"}, {0.6, opacity, 0, "opacity"}, {1.1, opacity, 255, "opacity"}, {1.6, opacity, 0, "opacity"}},
     -1},
};

class ActionTiming : public testing_support::EngineTest {};

TEST_F(ActionTiming, EveryKindKeepsExactTimeUnderAnyFrameTimes) {
  for (const auto& pattern : kFramePatterns) {
    for (const TimingCase& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + (pattern.size() > 1 ? " (uneven frames)" : " (60 Hz)"));
      // The reset keeps a case from seeing the scene or the actions of the one before; the view
      // has to be set anew after it.
      Engine::get().reset();
      Engine::get().setRenderView(RenderView::create("test", {768, 1024}));
      Scene* scene = runScene();
      Node* n = Node::create();
      scene->addChild(n);
      n->runAction(c.make());
      double now = 0;
      for (const Probe& p : c.probes) {
        advance(p.at - now, pattern);
        now = p.at;
        // Half of 255 is 127.5, which whole-number opacity shows as 127 or 128, so the tolerance
        // is just over a half. It stays below 1, the distance between shown and hidden.
        EXPECT_NEAR(p.read(n), p.expected, 0.51f) << p.what << " at " << p.at << " s";
      }
      if (c.done >= 0) {
        // A case last probed at or after its end skips this step. The spawn, last probed at 0.75 s
        // of 1.0, is first taken to 0.998 s, where its longest action must still count.
        if (now < c.done - 0.002) {
          advance(c.done - 0.002 - now, pattern);
          now = c.done - 0.002;
          EXPECT_EQ(n->getNumberOfRunningActions(), 1) << "still running just before its end";
        }
        // Frame lengths added up as doubles can fall a hair short of the end; the extra nanosecond
        // carries the clock over it.
        advance(c.done - now + 1e-9, pattern);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0) << "ended at " << c.done << " s";
      } else {
        EXPECT_EQ(n->getNumberOfRunningActions(), 1) << "an endless action still counts as running";
      }
    }
  }
}

// Frame k comes on show at (k - 1) * 0.2 s: frame 10 from 1.8 s, frame 11 from 2.0 s. The checks
// sit just before and at that last change, then after the whole 2.2 s.
TEST_F(ActionTiming, FrameAnimationShowsEachFrameForItsDelayAndKeepsTheLast) {
  Scene* scene = runScene();
  auto* n = createNode<FrameNode>();
  scene->addChild(n);
  n->runAction(Animate::create(Animation::fromPattern("mango_ani_%d.png", 1, 11, 0.2f)));
  advance(0.0001);
  // Stops the test here if nothing was shown, since back() on an empty vector is undefined.
  ASSERT_FALSE(n->shown.empty());
  EXPECT_EQ(n->shown.back(), "mango_ani_1.png");
  advance(1.99 - 0.0001, kFramePatterns[1]);
  EXPECT_EQ(n->shown.back(), "mango_ani_10.png");
  advance(0.01, kFramePatterns[1]);
  EXPECT_EQ(n->shown.back(), "mango_ani_11.png") << "frame 11 comes on show at 2.0 s";
  // The last frame is owed its full delay too, so the action runs on until 2.2 s although no image
  // is left to set.
  EXPECT_EQ(n->getNumberOfRunningActions(), 1);
  advance(0.2);
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
  advance(1);
  EXPECT_EQ(n->shown.back(), "mango_ani_11.png");
  EXPECT_EQ(n->shown.size(), 11u) << "each frame is shown once";
}

TEST_F(ActionTiming, ActionsWaitForTheirNodeToEnterTheRunningScene) {
  Scene* scene = runScene();
  Node* n = Node::create();
  // No parent holds the node yet, so the test keeps a reference of its own while time passes, and
  // gives it back once the scene has the node.
  n->retain();
  n->runAction(MoveTo::create(1, {100, 0}));
  advance(0.5);
  EXPECT_EQ(n->getPosition().x, 0) << "a node outside the scene does not move";
  scene->addChild(n);
  n->release();
  // The action's time starts when the node enters: 0.5 s of 1 gives 50. Had the wait outside
  // counted, x would be 100 by now.
  advance(0.5);
  EXPECT_NEAR(n->getPosition().x, 50, 0.01);
}

TEST_F(ActionTiming, ByActionsRunningTogetherAddUp) {
  Scene* scene = runScene();
  Node* n = Node::create();
  scene->addChild(n);
  n->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
  advance(0.5);
  n->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
  advance(1.0, kFramePatterns[1]);
  EXPECT_NEAR(n->getRotation(), 50 + 200, 0.01) << "100 degrees a second, then 200 with a second spin";
  n->runAction(MoveBy::create(1, {100, 0}));
  n->runAction(MoveBy::create(1, {0, 40}));
  advance(0.5);
  // A relative action must add its share to the position it finds. If it wrote start plus progress
  // instead, this shift of 7 would be lost and x would end at 100, not 107.
  n->setPositionX(n->getPositionX() + 7);  // moved by something else meanwhile
  advance(0.5);
  EXPECT_NEAR(n->getPositionX(), 107, 0.01);
  EXPECT_NEAR(n->getPositionY(), 40, 0.01);

  // Two hops in place, the second started halfway up the first: heights add, and both land.
  n->setPosition(0, 0);
  n->runAction(JumpBy::create(1, {0, 0}, 10, 1));
  advance(0.25);
  n->runAction(JumpBy::create(1, {10, 0}, 10, 1));
  advance(0.25);
  // The first hop is at its top, 10; the second is a quarter through: 10 * 4 * 0.25 * 0.75 = 7.5.
  EXPECT_NEAR(n->getPositionY(), 10 + 7.5, 0.01);
  n->setPositionX(n->getPositionX() + 7);
  // Takes the clock to 1.5 s after the first hop began, past both ends at 1.0 and 1.25 s. What
  // remains is the second hop's 10 across plus the shift of 7.
  advance(1.0);
  EXPECT_NEAR(n->getPositionX(), 17, 0.01);
  EXPECT_NEAR(n->getPositionY(), 0, 0.01);
}

TEST_F(ActionTiming, StopAllAndRemovalEndActions) {
  Scene* scene = runScene();
  Node* n = Node::create();
  scene->addChild(n);
  n->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
  n->runAction(MoveBy::create(1, {100, 0}));
  EXPECT_EQ(n->getNumberOfRunningActions(), 2);
  advance(0.5);
  n->stopAllActions();
  EXPECT_EQ(n->getNumberOfRunningActions(), 0);
  float x = n->getPosition().x;
  advance(0.5);
  EXPECT_EQ(n->getPosition().x, x) << "a stopped action keeps the state it reached";

  // An action whose step removes its own node from the scene must not touch it afterwards.
  Node* doomed = Node::create();
  scene->addChild(doomed);
  doomed->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([doomed] { doomed->removeFromParent(); }),
                                     MoveBy::create(1, {5, 5})));
  advance(0.5);
  // The child left is n. The test asks the scene and not doomed, because the removal may have
  // destroyed that node.
  EXPECT_EQ(scene->getChildrenCount(), 1u);
}

TEST_F(ActionTiming, StoppedLoopFreezesActionsAndDoesNotMakeUpTime) {
  Scene* scene = runScene();
  Node* n = Node::create();
  scene->addChild(n);
  n->runAction(MoveTo::create(1, {100, 0}));
  advance(0.25);
  Engine::get().stopAnimation();
  advance(5);
  EXPECT_NEAR(n->getPosition().x, 25, 0.01);
  Engine::get().startAnimation();
  // The restart must leave a clock reset to be taken, and the 5 s spent stopped must not count: 25
  // before the stop plus 25 for the next quarter second is 50, where catching up would give 100.
  EXPECT_TRUE(Engine::get().takeClockReset());
  advance(0.25);
  EXPECT_NEAR(n->getPosition().x, 50, 0.01);
}

}  // namespace
