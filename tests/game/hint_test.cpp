#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "engine/nodes/ScrollView.h"
#include "steps/cook/PlayArea_3.h"
#include "steps/cook/PlayArea_4.h"
#include "steps/frame/StepHint.h"
#include "steps/frame/ThumbnailStrip.h"
#include "steps/prep/PlayArea_2.h"
#include "steps/serve/PlayArea_6.h"
#include "steps/serve/PlayArea_7.h"
#include "steps/serve/PlayArea_8.h"
#include "support/GameFixture.h"
#include "support/StepState.h"

using namespace engine;

namespace {

using testing_support::stateOf;

class Hints : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
  }

 public:
  static StepHint* hintOf(Node* step) { return childOf<StepHint>(step); }
};

struct Case {
  const char* name;
  std::function<Node*(Hints&)> open;  // opens the step; the clock then stands at the moment nothing moves
  std::function<HintTarget(Node*)> expected;
};

// In every step the hint comes after five still seconds, shows what to do next,
// draws over the step, and leaves every tag, place, scale, opacity and action as it was.
TEST_F(Hints, AfterFiveStillSecondsTheNextThingShowsItselfAndNothingOfTheStepChanges) {
  const std::vector<Case> cases = {
      {"juicer button", [](Hints& t) { return t.openStep<PlayArea_2>(2); },
       [](Node* s) { return HintTarget::tap(static_cast<PlayArea_2*>(s)->pressButton); }},
      {"cream bottle",
       [](Hints& t) {
         auto* s = t.openStep<PlayArea_3>(4);
         advance(1.52);
         return s;
       },
       [](Node* s) { return HintTarget::tap(static_cast<PlayArea_3*>(s)->creamBottle); }},
      {"jug",
       [](Hints& t) {
         auto* s = t.openStep<PlayArea_4>(1);
         advance(1.52);
         return s;
       },
       [](Node* s) { return HintTarget::tap(static_cast<PlayArea_4*>(s)->baseContainer); }},
      {"spoon", [](Hints& t) { return t.openStep<PlayArea_6>(3); },
       [](Node* s) { return HintTarget::drag(static_cast<PlayArea_6*>(s)->spoonSprite, {}); }},
      {"topping button", [](Hints& t) { return t.openStep<PlayArea_7>(5); },
       [](Node* s) { return HintTarget::tap(static_cast<PlayArea_7*>(s)->chocolateButton); }},
      {"a bite", [](Hints& t) { return t.openStep<PlayArea_8>(2); },
       [](Node*) {
         return HintTarget::handTap({384, 560});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* step = c.open(*this);
    ASSERT_NE(step, nullptr);
    StepHint* hint = hintOf(step);
    ASSERT_NE(hint, nullptr);

    auto before = stateOf(step);
    auto quiet = drawnFrame();
    advance(StepHint::kIdleSeconds - 0.2);
    EXPECT_FALSE(hint->isShowing()) << "not before five seconds";
    // Nothing moves in these steps while they wait, so the state must stay exactly as it was.
    before = stateOf(step);
    quiet = drawnFrame();
    advance(0.7);
    ASSERT_TRUE(hint->isShowing());
    HintTarget want = c.expected(step);
    EXPECT_EQ(hint->shown().kind, want.kind);
    EXPECT_EQ(hint->shown().node, want.node);
    EXPECT_GT(changedPixels(quiet, drawnFrame()), 200) << "the hint is seen";
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(stateOf(step), before) << "frame " << i << " of the hint";
      advance(0.1);
    }
  }
}

TEST_F(Hints, ATouchStopsTheHintAndTheWaitStartsAgain) {
  auto* step = openStep<PlayArea_2>(1);
  StepHint* hint = hintOf(step);
  advance(StepHint::kIdleSeconds + 0.2);
  ASSERT_TRUE(hint->isShowing());

  // Away from the juicer's button: nothing of the step happens, the hint goes at once.
  down(100, 900);
  EXPECT_FALSE(hint->isShowing());
  // While the finger stays down no hint comes back.
  advance(StepHint::kIdleSeconds + 1);
  EXPECT_FALSE(hint->isShowing());
  up(100, 900);
  advance(StepHint::kIdleSeconds - 0.2);
  EXPECT_FALSE(hint->isShowing()) << "five seconds are counted from the lift";
  advance(0.4);
  EXPECT_TRUE(hint->isShowing());
}

TEST_F(Hints, TheHintTakesNoTouchAndItsPulseNeverMakesATargetBusy) {
  // The pulsed jug is tapped in the middle of its pulse: it pours as if there were no hint.
  auto* mould = openStep<PlayArea_4>(2);
  advance(1.6 + StepHint::kIdleSeconds + 0.4);
  ASSERT_TRUE(hintOf(mould)->isShowing());
  EXPECT_EQ(mould->baseContainer->getNumberOfRunningActions(), 0);
  tap(545.73f, 596.86f);
  EXPECT_EQ(mould->baseContainer->getTag(), PlayArea_4::kUsed);
  EXPECT_FALSE(hintOf(mould)->isShowing());

  // A bowl thumbnail pulsing in the open strip is chosen by one tap.
  used_bowl = 1;
  auto* bowls = openStep<PlayArea_6>(1);
  tap(692.493f, 857.433f);  // opens the strip
  ASSERT_TRUE(isStripOpen(bowls->bowlStrip));
  advance(0.5 + StepHint::kIdleSeconds);
  ASSERT_TRUE(hintOf(bowls)->isShowing());
  Sprite* pulsed = static_cast<Sprite*>(hintOf(bowls)->shown().node);
  ASSERT_NE(pulsed, bowls->bowlThumbs[0]) << "not the bowl in use";
  EXPECT_EQ(pulsed->getNumberOfRunningActions(), 0);
  Rect box = pulsed->getBoundingBox();
  Vec2 p = bowls->convertToNodeSpace(pulsed->getParent()->convertToWorldSpace({box.midX(), box.midY()}));
  tap(p.x, p.y);
  EXPECT_NE(used_bowl, 1);
}

TEST_F(Hints, ProgressRestartsTheWaitAndTheHintFollowsTheStep) {
  auto* step = openStep<PlayArea_3>(3);
  StepHint* hint = hintOf(step);
  advance(1.6 + StepHint::kIdleSeconds + 0.2);
  ASSERT_EQ(hint->shown().node, step->creamBottle);

  // The eggs, once offered, are dragged by the hand from their place to a free place in the pan.
  tap(510.79f, 596.86f);  // cream
  advance(3.5);           // the glass has arrived
  tap(510.79f, 596.86f);  // juice
  advance(4.5);
  tap(388.99f, 565.91f);  // sugar
  advance(2.6);           // the eggs have arrived
  advance(StepHint::kIdleSeconds - 0.3);
  EXPECT_FALSE(hint->isShowing());
  advance(0.4);
  ASSERT_TRUE(hint->isShowing());
  EXPECT_EQ(hint->shown().kind, HintTarget::Kind::Drag);
  EXPECT_EQ(hint->shown().node, step->eggs[0]);
  ASSERT_EQ(hint->shown().path.size(), 2u);
  EXPECT_EQ(hint->shown().path.back(), step->openEggs[0]->getPosition());
  EXPECT_EQ(step->eggs[0]->getPosition(), Vec2(271, 637.793396f)) << "the real egg stays home";
}

}  // namespace
