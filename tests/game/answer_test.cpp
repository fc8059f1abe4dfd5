#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/GameState.h"
#include "engine/nodes/ScrollView.h"
#include "steps/cook/PlayArea_3.h"
#include "steps/cook/PlayArea_4.h"
#include "steps/cook/PlayArea_5.h"
#include "steps/frame/StepAnswer.h"
#include "steps/frame/StepHint.h"
#include "steps/frame/ThumbnailStrip.h"
#include "steps/prep/PlayArea_1.h"
#include "steps/prep/PlayArea_2.h"
#include "steps/serve/PlayArea_6.h"
#include "steps/serve/PlayArea_7.h"
#include "support/GameFixture.h"
#include "support/StepState.h"

using namespace engine;
using testing_support::stateOf;

namespace {

constexpr const char* kNotThis = "sound effect sfx/not_this.mp3";

class Answers : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
  }

 public:
  static void tapAt(Vec2 p) { tap(p.x, p.y); }
  static void drag(Vec2 from, Vec2 to) {
    down(from.x, from.y);
    move((from.x + to.x) / 2, (from.y + to.y) / 2);
    move(to.x, to.y);
    up(to.x, to.y);
  }
  // The middle of a sprite, in its step layer's coordinates, wherever it hangs.
  static Vec2 middleOf(Node* step, Node* n) {
    Rect b = n->getBoundingBox();
    return step->convertToNodeSpace(n->getParent()->convertToWorldSpace({b.midX(), b.midY()}));
  }
  static StepAnswer* answerOf(Node* step) { return childOf<StepAnswer>(step); }
  static StepHint* hintOf(Node* step) { return childOf<StepHint>(step); }
  int tracedSince(size_t mark, const std::string& fragment) const {
    int n = 0;
    for (size_t i = mark; i < traceLines.size(); ++i) n += traceLines[i].find(fragment) != std::string::npos;
    return n;
  }

  // The mixing bench brought to its eggs, each item given time to arrive.
  PlayArea_3* benchAtEggs() {
    auto* s = openStep<PlayArea_3>(2);
    advance(1.6);
    tapAt(s->creamBottle->getPosition());
    advance(3.1);
    tapAt(s->juiceGlass->getPosition());
    advance(4.1);
    tapAt(s->sugarBottle->getPosition());
    advance(3.2);
    return s;
  }
  // ... to its beater, which the child has carried away from the mix and let go.
  PlayArea_3* benchWithBeaterPutAside() {
    auto* s = benchAtEggs();
    for (int k = 0; k < 3; ++k) {
      drag(s->eggs[k]->getPosition(), s->openEggs[k]->getPosition());
      advance(0.7);
    }
    advance(1.6);
    tapAt(s->milkBottle->getPosition());
    advance(3.1);
    tapAt(s->vanillaBottle->getPosition());
    advance(3.1);
    tapAt(s->stoveSwitch->getPosition());
    advance(1.1);
    drag(s->eggBeater->getPosition(), {680, 300});
    advance(0.5);
    return s;
  }
};

struct WrongTouch {
  const char* name;
  // Opens the step and plays it to the moment of the touch, the same way every time.
  std::function<Node*(Answers&)> open;
  // The touch, from finger down to finger up, all in one moment.
  std::function<void(Answers&, Node*)> touch;
  // What must wobble; null: a ring on the empty place, either: any answer will do.
  std::function<Node*(Node*)> wobbles;
  bool eitherAnswer = false;
  // What the step's own rules move unseen during such a touch (the empty scoop rides with the spoon).
  std::function<std::vector<Node*>(Node*)> unseen = [](Node*) { return std::vector<Node*>{}; };
};

template <class T>
T* as(Node* n) {
  return static_cast<T*>(n);
}

// Each wrong touch is answered where it landed within a fifth of a second, by the
// soft sound and a motion on the screen, and leaves the step exactly as the same
// step left untouched: every tag, place, scale, turn, opacity and action, and, once
// the answer is over, every pixel.
TEST_F(Answers, EveryWrongTouchIsAnsweredAndChangesNothing) {
  const std::vector<WrongTouch> cases = {
      {"a drag on the cream bottle, which is tapped",
       [](Answers& t) {
         auto* s = t.openStep<PlayArea_3>(1);
         advance(1.6);
         return s;
       },
       [](Answers&, Node* s) { drag(as<PlayArea_3>(s)->creamBottle->getPosition(), {430, 760}); },
       [](Node* s) { return as<PlayArea_3>(s)->creamBottle; }},
      {"a drag on the jug, which is tapped",
       [](Answers& t) {
         auto* s = t.openStep<PlayArea_4>(2);
         advance(1.6);
         return s;
       },
       [](Answers&, Node* s) { drag(as<PlayArea_4>(s)->baseContainer->getPosition(), {560, 800}); },
       [](Node* s) { return as<PlayArea_4>(s)->baseContainer; }},
      {"a drag on a topping in its strip, which is tapped",
       [](Answers& t) {
         auto* s = t.openStep<PlayArea_7>(3);
         tapAt(s->chocolateButton->getPosition());
         advance(0.6);
         return s;
       },
       [](Answers&, Node* s) {
         // Towards the strip's start, where it cannot scroll any further.
         Vec2 at = middleOf(s, as<PlayArea_7>(s)->chocolateThumbs[0]);
         drag(at, {at.x + 60, at.y + 40});
       },
       [](Node* s) { return as<PlayArea_7>(s)->chocolateThumbs[0]; }},
      {"a tap on the fruit in the juicer, above its button",
       [](Answers& t) { return t.openStep<PlayArea_2>(2); },
       [](Answers&, Node* s) { tapAt(as<PlayArea_2>(s)->juicer->getPosition() + Vec2{0, 120}); },
       [](Node* s) { return as<PlayArea_2>(s)->juicer; }},
      {"a tap on the kitchen behind the mould",
       [](Answers& t) {
         auto* s = t.openStep<PlayArea_4>(4);
         advance(1.6);
         return s;
       },
       [](Answers&, Node*) { tapAt({110, 820}); },
       [](Node*) { return nullptr; }},
      {"a tap on the fridge",
       [](Answers& t) { return t.openStep<PlayArea_5>(5); },
       [](Answers&, Node*) { tapAt({120, 300}); },
       [](Node*) { return nullptr; }},
      {"a tap on an egg, which is carried",
       [](Answers& t) { return t.benchAtEggs(); },
       [](Answers&, Node* s) { tapAt(as<PlayArea_3>(s)->eggs[1]->getPosition()); },
       [](Node* s) { return as<PlayArea_3>(s)->eggs[1]; }},
      {"an egg carried and let go away from the pan",
       [](Answers& t) { return t.benchAtEggs(); },
       [](Answers&, Node* s) { drag(as<PlayArea_3>(s)->eggs[0]->getPosition(), {120, 800}); },
       [](Node* s) { return as<PlayArea_3>(s)->eggs[0]; }},
      {"a cut begun below the half fruit, up along its line",
       [](Answers& t) {
         auto* s = t.openStep<PlayArea_1>(1);
         Vec2 top = s->topCutGuide->getPosition();
         drag({top.x - 100, top.y}, {top.x + 100, top.y});
         advance(1.0);
         return s;
       },
       [](Answers&, Node* s) {
         auto* cut = as<PlayArea_1>(s);
         Rect guide = cut->centreCutGuide->getBoundingBox(), piece = cut->toppedFruit->getBoundingBox();
         float below = std::min(guide.minY(), piece.minY()) - 10;
         drag({guide.midX(), below}, {guide.midX(), below + 160});
       },
       [](Node*) { return nullptr; }, true},
      {"a cut begun on the fruit but too short",
       [](Answers& t) {
         auto* s = t.openStep<PlayArea_1>(2);
         Vec2 top = s->topCutGuide->getPosition();
         drag({top.x - 100, top.y}, {top.x + 100, top.y});
         advance(1.0);
         return s;
       },
       [](Answers&, Node* s) {
         Vec2 at = as<PlayArea_1>(s)->toppedFruit->getPosition();
         drag(at, {at.x, at.y - 30});
       },
       [](Node* s) { return as<PlayArea_1>(s)->toppedFruit; }},
      {"a stir begun where the beater used to be",
       [](Answers& t) { return t.benchWithBeaterPutAside(); },
       [](Answers&, Node*) {
         down(443.9f, 519);
         for (Vec2 p : {Vec2{400, 460}, Vec2{360, 420}, Vec2{420, 390}}) move(p.x, p.y);
         up(420, 390);
       },
       [](Node*) { return nullptr; }, true},
      {"the spoon taken by its head and let go",
       [](Answers& t) { return t.openStep<PlayArea_6>(1); },
       [](Answers&, Node* s) {
         Rect b = as<PlayArea_6>(s)->spoonSprite->getBoundingBox();
         Vec2 head{b.minX() + 0.15f * b.size.width, b.minY() + 0.2f * b.size.height};
         drag(head, {head.x + 40, head.y - 20});
       },
       [](Node* s) { return as<PlayArea_6>(s)->spoonSprite; }, false,
       [](Node* s) { return std::vector<Node*>{as<PlayArea_6>(s)->spoonScoop}; }},
      {"a tap on a bowl of the strip while the strip is shut",
       [](Answers& t) { return t.openStep<PlayArea_6>(2); },
       [](Answers&, Node*) { tapAt({200, 60}); },
       [](Node*) { return nullptr; }, true},
  };
  for (const WrongTouch& c : cases) {
    SCOPED_TRACE(c.name);
    // The same step, left alone over the same time.
    Node* alone = c.open(*this);
    ASSERT_NE(alone, nullptr);
    // Mid-swing, and after anything carried has flown home.
    advance(0.12);
    auto aloneFrame = drawnFrame();
    advance(0.48);
    auto aloneState = stateOf(alone, c.unseen(alone));
    auto aloneAfter = drawnFrame();

    Node* step = c.open(*this);
    StepAnswer* answer = answerOf(step);
    ASSERT_NE(answer, nullptr);
    size_t mark = traceLines.size();
    c.touch(*this, step);
    EXPECT_EQ(tracedSince(mark, kNotThis), 1) << "the soft sound, at once";
    advance(0.12);
    Node* wobbled = answer->wobbling();
    if (c.eitherAnswer) {
      EXPECT_TRUE(wobbled || answer->isRippling());
    } else if (Node* want = c.wobbles(step)) {
      EXPECT_EQ(wobbled, want);
      EXPECT_TRUE(want->hasLookNudge());
    } else {
      EXPECT_EQ(wobbled, nullptr);
      EXPECT_TRUE(answer->isRippling()) << "a ring on empty space";
    }
    EXPECT_GT(changedPixels(aloneFrame, drawnFrame()), 60) << "the answer is seen";
    advance(0.48);
    EXPECT_EQ(stateOf(step, c.unseen(step)), aloneState) << "nothing of the step changed";
    EXPECT_EQ(changedPixels(aloneAfter, drawnFrame()), 0) << "and nothing of the answer is left";
    if (wobbled) {
      EXPECT_FALSE(wobbled->hasLookNudge());
    }
    EXPECT_EQ(tracedSince(mark, kNotThis), 1);
  }
}

// Touches the steps give something to do are never answered as wrong ones.
TEST_F(Answers, ATouchThatDoesSomethingIsNeverAnsweredAsWrong) {
  struct Right {
    const char* name;
    std::function<Node*(Answers&)> open;
    std::function<void(Answers&, Node*)> touch;
    std::function<bool(Node*)> done;
  };
  const std::vector<Right> cases = {
      {"the juicer's button", [](Answers& t) { return t.openStep<PlayArea_2>(1); },
       [](Answers&, Node* s) { tapAt(as<PlayArea_2>(s)->pressButton->getPosition()); },
       [](Node* s) { return as<PlayArea_2>(s)->pressButton->getTag() == 1; }},
      {"a drag that ends on the cream bottle",
       [](Answers& t) {
         auto* s = t.openStep<PlayArea_3>(1);
         advance(1.6);
         return s;
       },
       [](Answers&, Node* s) { drag({430, 760}, as<PlayArea_3>(s)->creamBottle->getPosition()); },
       [](Node* s) { return as<PlayArea_3>(s)->creamBottle->getTag() == PlayArea_3::kUsed; }},
      {"an egg carried into the pan", [](Answers& t) { return t.benchAtEggs(); },
       [](Answers&, Node* s) {
         drag(as<PlayArea_3>(s)->eggs[0]->getPosition(), as<PlayArea_3>(s)->openEggs[0]->getPosition());
       },
       [](Node* s) { return as<PlayArea_3>(s)->eggs[0]->getTag() == PlayArea_3::kUsed; }},
      {"the top cut", [](Answers& t) { return t.openStep<PlayArea_1>(3); },
       [](Answers&, Node* s) {
         Vec2 top = as<PlayArea_1>(s)->topCutGuide->getPosition();
         drag({top.x - 100, top.y}, {top.x + 100, top.y});
       },
       [](Node* s) { return as<PlayArea_1>(s)->toppedFruit->getTag() == PlayArea_1::kReady; }},
      {"the chocolate strip dragged along",
       [](Answers& t) {
         auto* s = t.openStep<PlayArea_7>(1);
         tapAt(s->chocolateButton->getPosition());
         advance(0.6);
         return s;
       },
       [](Answers&, Node* s) {
         Vec2 at = middleOf(s, as<PlayArea_7>(s)->chocolateThumbs[1]);
         drag(at, {at.x - 200, at.y});
       },
       [](Node* s) { return as<PlayArea_7>(s)->chocolateStrip->getContentOffset().x < 0; }},
      {"the spoon carried through the dessert into the bowl", [](Answers& t) { return t.openStep<PlayArea_6>(2); },
       [](Answers&, Node* s) {
         auto* b = as<PlayArea_6>(s);
         Vec2 grip = b->spoonSprite->getPosition();
         Vec2 dessert = middleOf(s, b->mouldFilling);
         down(grip.x, grip.y);
         move(dessert.x + 300, dessert.y + 174);
         advance(0.4);
         move(684, 686);
         up(684, 686);
       },
       [](Node* s) { return as<PlayArea_6>(s)->scoopCount == 1; }},
  };
  for (const Right& c : cases) {
    SCOPED_TRACE(c.name);
    Node* step = c.open(*this);
    size_t mark = traceLines.size();
    c.touch(*this, step);
    advance(0.1);
    EXPECT_TRUE(c.done(step)) << "the touch did its work";
    EXPECT_EQ(tracedSince(mark, kNotThis), 0);
    EXPECT_EQ(answerOf(step)->wobbling(), nullptr);
    EXPECT_FALSE(answerOf(step)->isRippling());
  }
}

// Two wrong tries in a row show the way at once; a try, then a touch that works,
// starts the count again.
TEST_F(Answers, TwoWrongTriesInARowBringTheHintAtOnce) {
  auto* juicing = openStep<PlayArea_2>(3);
  StepHint* hint = hintOf(juicing);
  tapAt({100, 800});
  advance(0.2);
  EXPECT_FALSE(hint->isShowing()) << "one try is only answered";
  tapAt(juicing->juicer->getPosition() + Vec2{0, 120});
  advance(0.1);
  ASSERT_TRUE(hint->isShowing()) << "the second brings the hint, long before its five seconds";
  EXPECT_EQ(hint->shown().node, juicing->pressButton);

  // The cream bottle is dragged (a try), the banner tapped while its words are said
  // (the voice's to answer: no try, and the row goes on), the bottle dragged again.
  auto* bench = openStep<PlayArea_3>(1);
  hint = hintOf(bench);
  advance(1.6);
  drag(bench->creamBottle->getPosition(), {430, 760});
  advance(0.2);
  size_t mark = traceLines.size();
  tapAt({200, 110});
  EXPECT_EQ(tracedSince(mark, kNotThis), 0);
  advance(0.2);
  EXPECT_FALSE(hint->isShowing());
  drag(bench->creamBottle->getPosition(), {430, 760});
  advance(0.1);
  EXPECT_TRUE(hint->isShowing());
  EXPECT_EQ(hint->shown().node, bench->creamBottle);

  // A wrong try, then the spoon's right use, then one wrong try: no hint yet.
  auto* bowls = openStep<PlayArea_6>(2);
  hint = hintOf(bowls);
  tapAt({300, 300});
  Vec2 grip = bowls->spoonSprite->getPosition();
  Vec2 dessert = middleOf(bowls, bowls->mouldFilling);
  down(grip.x, grip.y);
  move(dessert.x + 300, dessert.y + 174);
  advance(0.4);
  up(684, 686);
  advance(0.3);
  tapAt({300, 300});
  advance(0.3);
  EXPECT_FALSE(hint->isShowing());
  EXPECT_EQ(count(kNotThis), 2 + 2 + 2);
}

}  // namespace
