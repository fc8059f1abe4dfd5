/*
 * Plays the mixing step from the first bottle to the finished mix and checks positions, item
 * states, layers, banner text and sound along the way. The helpers open(), toEggs(), dropEggs(),
 * toStove() and toStir() build on one another, each playing the stages before it with real taps
 * and waits, since an item ignores taps until its stage has come. Tests then continue from that
 * point through step, the layer owned by the running scene. An item's tag tells whether it is not
 * offered, offered or used, while selectedItem and draggedSprite tell what the finger holds.
 * MixingSounds reuses the same path to count recorded calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/render/Texture.h"
#include "steps/cook/PlayArea_3.h"
#include "steps/cook/PlayArea_4.h"
#include "steps/frame/StepAnswer.h"
#include "steps/frame/StepHint.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

using P = PlayArea_3;
using Member = Sprite* P::*;

// Working positions, as laid out.
const Vec2 kBottleSpot{510.791351f, 596.860596f};
// The sugar has a spot of its own, while cream, juice, milk and vanilla take turns at kBottleSpot.
// A tap there therefore means whichever bottle has arrived.
const Vec2 kSugarSpot{388.991425f, 565.911438f};
const Vec2 kSwitchSpot{526.765137f, 180.544434f};
// Where the eggs stop after sliding in, and where an egg returns when it is let go away from a
// free place.
const Vec2 kEggHomes[3] = {{271, 637.793396f}, {384, 637.793396f}, {497, 637.793396f}};
const Vec2 kPlaces[3] = {{313.083221f, 438.121338f}, {377.976654f, 445.109894f}, {460.873352f, 454.095093f}};
// Used items are set down here, far out of reach of a tap. It is assigned, not reached by a
// movement, so tests compare it exactly.
const Vec2 kOffScreen{1e9f, 1e9f};
// Over the mix (the beater's own working position already is), and well away from it.
const Vec2 kOverMix{390, 430};
const Vec2 kAwayFromMix{700, 900};
const Vec2 kNextButton{610.62738f, 74.718254f};

// For positions reached by a movement, where rounding may leave a tiny difference; positions that
// are set directly are compared with EXPECT_EQ instead.
void expectAt(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 0.01);
  EXPECT_NEAR(actual.y, expected.y, 0.01);
}

// Compares the end of the texture's key with the file name and demands a path separator, or
// nothing, in front. For "induction_on.png", "a/induction_on.png" matches but
// "an_induction_on.png" does not. A sprite without a texture shows nothing.
bool shows(const Sprite* s, const std::string& image) {
  const Texture* t = s->getTexture();
  if (!t) return false;
  const std::string& key = t->key();
  return key.size() >= image.size() && key.compare(key.size() - image.size(), image.size(), image) == 0 &&
         (key.size() == image.size() || key[key.size() - image.size() - 1] == '/');
}

class Mixing : public testing_support::GameTest {
 protected:
  // Sets the flavour before the scene is built, since the scene's pictures depend on it, and runs
  // one frame so that the replacement has happened when layer<P>() looks for it. The pointer is
  // good only until the scene is replaced or the engine is reset.
  P* open(int level = 2) {
    launch();
    current_level = level;
    Engine::get().replaceScene(P::scene());
    advance(1.0 / 60);
    step = layer<P>();
    return step;
  }
  static void tapAt(Vec2 p) { tap(p.x, p.y); }
  // One move and then the lift. An egg over a free place is dropped by the move already, so the
  // lift matters only for an egg that is still held.
  static void drag(Vec2 from, Vec2 to) {
    down(from.x, from.y);
    move(to.x, to.y);
    up(to.x, to.y);
  }

  // Each stage reached by playing the one before, with every item given time to arrive.
  void toEggs(int level = 2) {
    open(level);
    // The waits overshoot each arrival by about 0.1 s: cream stands still at 1.5 s, juice 3.0 s
    // after the cream tap, sugar 4.0 s after the juice tap. A shorter wait would send the tap to
    // an item still sliding, which ignores it, and the following stages would not open.
    advance(1.6);
    tapAt(kBottleSpot);  // cream
    advance(3.1);
    tapAt(kBottleSpot);  // juice
    advance(4.1);
    tapAt(kSugarSpot);
    advance(2.6);
  }
  // Needs the eggs at home, as toEggs() leaves them. Each one goes to the place of its own number,
  // and 0.7 s outlasts the crack, which is over 0.6 s after the drop.
  void dropEggs() {
    for (int k = 0; k < 3; ++k) {
      drag(kEggHomes[k], kPlaces[k]);
      advance(0.7);
    }
  }
  // Stops with the vanilla tapped and the switch offered but not pressed, so a test can examine
  // the switch before using it.
  void toStove() {
    toEggs();
    dropEggs();
    advance(1.6);
    tapAt(kBottleSpot);  // milk
    advance(3.1);
    tapAt(kBottleSpot);  // vanilla
  }
  // Also waits for the beater, which arrives 1.0 s after the switch is tapped.
  void toStir() {
    toStove();
    tapAt(kSwitchSpot);
    advance(1.1);
  }
  // Picks the beater up where it stands and holds it over the mix: one move starts a layer.
  void holdBeaterOverMix() {
    // The position is read from the sprite because the beater stays wherever it was last let go; a
    // fixed spot would miss it on a second pick-up.
    Vec2 at = step->eggBeater->getPosition();
    down(at.x, at.y);
    move(kOverMix.x, kOverMix.y);
  }

  P* step = nullptr;
};

// --- the bench and the taps ----------------------------------------------------------------------

TEST_F(Mixing, TheBenchIsDrawnInTableOrderWithTheItemsParked) {
  open();
  // Children are listed in drawing order, back to front, so a sprite moved in this list would
  // cover or be covered by different neighbours. Each pour, for example, lies behind its bottle.
  std::vector<Node*> expected = {
      step->backgroundSprite, step->stoveSprite, step->containerSprite, step->creamLayer,        step->juiceLayer,
      step->sugarLayer,       step->openEggs[0], step->openEggs[1],     step->openEggs[2],       step->mixLayerOne,
      step->mixLayerTwo,      step->creamPour,   step->creamBottle,     step->juicePouringGlass, step->juicePour,
      step->juiceGlass,       step->sugarSift,   step->sugarBottle,     step->eggs[0],           step->eggs[1],
      step->eggs[2],          step->milkPour,    step->milkBottle,      step->vanillaPour,       step->vanillaBottle,
      step->eggBeater,        step->stoveSwitch, step->nextButton};
  std::vector<Node*> drawn;
  // The banner and the overlays of the idle hint and the "not this" answer are drawn over the bench.
  for (Node* n : step->getChildren())
    if (n != step->instructionBanner && !dynamic_cast<StepHint*>(n) && !dynamic_cast<StepAnswer*>(n)) drawn.push_back(n);
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(step->instructionBanner->getLocalZOrder(), 50);
  EXPECT_EQ(step->instructionLabel->getString(), "Tap on cream bottle to pour");

  struct Parked {
    Member item;
    Vec2 at;
    int state;
  } parked[] = {
      {&P::juiceGlass, {910.791351f, 596.860596f}, P::kNotOffered},
      {&P::sugarBottle, {910.791351f, 565.911438f}, P::kNotOffered},
      {&P::milkBottle, {910.791351f, 596.860596f}, P::kNotOffered},
      {&P::vanillaBottle, {910.791351f, 596.860596f}, P::kNotOffered},
      {&P::eggBeater, {910, 518.988525f}, P::kNotOffered},
  };
  // These x positions lie beyond the right edge of the 768-wide design, and after one frame
  // nothing here has begun to move, so exact comparison works.
  for (const Parked& row : parked) {
    EXPECT_EQ((step->*row.item)->getPosition(), row.at);
    EXPECT_EQ((step->*row.item)->getTag(), row.state);
  }
  for (Sprite* egg : step->eggs) {
    EXPECT_EQ(egg->getPosition(), Vec2(910.791351f, 637.793396f));
    EXPECT_EQ(egg->getTag(), P::kOffered) << "offered from the start, but out of reach";
  }
  // The container layers start with no width and grow when their ingredient is poured, whereas the
  // two mix layers below have their size already and are hidden by opacity.
  for (Sprite* layer : {step->creamLayer, step->juiceLayer, step->sugarLayer}) EXPECT_EQ(layer->getScaleX(), 0);
  for (Sprite* place : step->openEggs) {
    EXPECT_FALSE(place->isVisible());
    EXPECT_FLOAT_EQ(place->getScaleX(), 0.1f);
  }
  EXPECT_EQ(step->mixLayerOne->getOpacity(), 0);
  EXPECT_EQ(step->mixLayerTwo->getOpacity(), 0);
  EXPECT_EQ(step->stoveSwitch->getOpacity(), 0);
  EXPECT_EQ(step->stoveSwitch->getPosition(), kSwitchSpot);
  EXPECT_EQ(step->creamBottle->getTag(), P::kOffered) << "offered at once, sliding in";
  EXPECT_FALSE(step->nextButton->isVisible());
}

// Every item is offered as it starts to slide in, but reacts only once it has arrived.
TEST_F(Mixing, TheIngredientsArriveInOrderAndIgnoreTapsUntilTheyHave) {
  struct Stage {
    const char* name;
    Member item;
    Vec2 spot;
    double arrives;  // after the tap before (the cream: after the scene was built)
    // The text that a tap on this item brings up, which is the prompt for the item after it.
    const char* label;
    Member grown;  // the container layer it grows, if any
    // Seconds after the tap on this item, between which the layer grows from nothing to full size.
    double growFrom, growTo;
  } stages[] = {
      {"cream", &P::creamBottle, kBottleSpot, 1.5, "Tap on juice bottle to pour", &P::creamLayer, 0.5, 1.5},
      {"juice", &P::juiceGlass, kBottleSpot, 3.0, "Tap on sugar bottle to sift the sugar powder", &P::juiceLayer, 0.5,
       2.7},
      {"sugar", &P::sugarBottle, kSugarSpot, 4.0, "Please put all the eggs into the pan!", &P::sugarLayer, 0.1, 1.7},
  };
  open();
  // Time already spent since the last reference point; open() has run one frame. At the end of
  // each round it becomes growTo, because the advances in the round add up to exactly that.
  double sinceTap = 1.0 / 60;
  for (const Stage& s : stages) {
    SCOPED_TRACE(s.name);
    Sprite* item = step->*s.item;
    // Stops 0.05 s before the arrival, close enough to the spot for the tap to land on the item.
    // For the juice this is 3.0 - 1.5 - 0.05 = 1.45 s, and the 0.1 s further down then ends 0.05 s
    // after it stands still.
    advance(s.arrives - sinceTap - 0.05);
    EXPECT_EQ(item->getTag(), P::kOffered);
    tapAt(s.spot);
    EXPECT_EQ(item->getTag(), P::kOffered) << "still sliding in";
    tapAt(kSwitchSpot);
    EXPECT_EQ(step->stoveSwitch->getTag(), P::kNotOffered) << "the switch waits for the vanilla";
    advance(0.1);
    expectAt(item->getPosition(), s.spot);
    tapAt(s.spot);
    EXPECT_EQ(item->getTag(), P::kUsed);
    EXPECT_EQ(step->instructionLabel->getString(), s.label);
    Sprite* layer = step->*s.grown;
    advance(1.0 / 60);
    EXPECT_EQ(step->instructionLabel->getOpacity(), 0) << "the new text vanishes at once";
    advance(s.growFrom - 1.0 / 60);
    EXPECT_EQ(layer->getScaleX(), 0);
    // Halfway through the growth an even pace gives a scale near 0.5, so a layer that jumps to
    // full size or starts late falls outside the window.
    advance((s.growTo - s.growFrom) / 2);
    EXPECT_GT(layer->getScaleX(), 0.4f);
    EXPECT_LT(layer->getScaleX(), 0.6f);
    advance((s.growTo - s.growFrom) / 2);
    EXPECT_FLOAT_EQ(layer->getScaleX(), 1);
    sinceTap = s.growTo;
  }
  // 1.7 + 1.0 makes 2.7 s after the sugar tap, which also covers the eggs' slide, so they can be
  // checked at their homes below.
  advance(1.0);  // the sugar bottle's hidden shakes end after 2.4 s
  EXPECT_FALSE(step->sugarBottle->isVisible());
  EXPECT_EQ(step->sugarBottle->getNumberOfRunningActions(), 0);
  EXPECT_EQ(step->creamBottle->getPosition(), kOffScreen);
  EXPECT_EQ(step->juiceGlass->getPosition(), kOffScreen);
  EXPECT_EQ(step->juicePouringGlass->getPosition(), kOffScreen);
  for (int k = 0; k < 3; ++k) expectAt(step->eggs[k]->getPosition(), kEggHomes[k]);
  for (Sprite* layer : {step->creamLayer, step->juiceLayer, step->sugarLayer}) EXPECT_EQ(layer->getRotation(), 0);
}

TEST_F(Mixing, APourSpriteShowsHalfASecondLaterPlaysItsFramesOnceAndLeaves) {
  // A flavour other than the default one shows that the pour's frames are chosen by flavour.
  open(4);  // kiwi
  advance(1.6);
  tapAt(kBottleSpot);
  advance(3.1);
  tapAt(kBottleSpot);
  EXPECT_FALSE(step->juicePour->isVisible());
  advance(0.45);
  EXPECT_FALSE(step->juicePour->isVisible());
  advance(0.05);
  for (int frame = 1; frame <= 11; ++frame) {
    // Frames last 0.2 s from 0.5 s onwards, and each is sampled in its middle: frame 3 is seen at
    // 0.5 + 0.4 + 0.1 = 1.0 s. The eleventh ends at 2.7 s, when the juice layer has finished
    // growing as well.
    advance(0.1);
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_TRUE(step->juicePour->isVisible());
    EXPECT_TRUE(shows(step->juicePour, "kiwi_juice_ani_" + std::to_string(frame) + ".png"));
    advance(0.1);
  }
  advance(0.02);
  EXPECT_FALSE(step->juicePour->isVisible());
  EXPECT_EQ(step->juicePour->getPosition(), kOffScreen);
}

// Milk and vanilla only play their frames; then the invisible switch area wakes.
TEST_F(Mixing, MilkAndVanillaLeaveTheContainerAsItIsAndWakeTheSwitch) {
  toEggs();
  dropEggs();
  advance(1.6);
  // Scale, rotation and opacity of the five layers flattened into one list, so that a single
  // comparison shows whether milk or vanilla changed any of them.
  auto snapshot = [this] {
    std::vector<float> s;
    for (Sprite* l : {step->creamLayer, step->juiceLayer, step->sugarLayer, step->mixLayerOne, step->mixLayerTwo})
      s.insert(s.end(), {l->getScaleX(), l->getRotation(), static_cast<float>(l->getOpacity())});
    return s;
  };
  auto before = snapshot();
  // Tapped before the milk and again before the vanilla, to show that the switch wakes for the
  // vanilla and not for an earlier bottle.
  tapAt(kSwitchSpot);
  EXPECT_EQ(step->stoveSwitch->getTag(), P::kNotOffered);
  tapAt(kBottleSpot);
  EXPECT_EQ(step->milkBottle->getTag(), P::kUsed);
  EXPECT_EQ(step->instructionLabel->getString(), "Tap on vanilla bottle to pour");
  tapAt(kSwitchSpot);
  EXPECT_EQ(step->stoveSwitch->getTag(), P::kNotOffered);
  advance(3.1);
  tapAt(kBottleSpot);
  EXPECT_EQ(step->vanillaBottle->getTag(), P::kUsed);
  EXPECT_EQ(step->instructionLabel->getString(), "Tap on switch to turn on the stove!");
  EXPECT_EQ(step->stoveSwitch->getTag(), P::kOffered) << "at once, where it is";
  EXPECT_EQ(step->stoveSwitch->getOpacity(), 0);
  // Long enough for both pours to have played and hidden themselves, so the comparison sees their
  // final effect and not a moment in between.
  advance(3);
  EXPECT_EQ(snapshot(), before);
  EXPECT_FALSE(step->milkPour->isVisible());
  EXPECT_FALSE(step->vanillaPour->isVisible());
}

TEST_F(Mixing, TheSwitchLightsTheStoveOnceAndCallsTheBeater) {
  struct Layout {
    bool tall;
    Vec2 before, after;
  } layouts[] = {
      {false, kSwitchSpot, {523.77002f, 203.506714f}},
      {true, {548.768372f, 208.53949f}, {548.768372f, 228.53949f}},
  };
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.tall ? "tall phone" : "usual");
    // The second layout needs an engine and a scene of its own, because the first pass leaves its
    // switch used.
    Engine::get().reset();
    isIPhone5 = l.tall;
    toStove();
    EXPECT_EQ(step->stoveSwitch->getPosition(), l.before);
    tapAt(l.before);
    EXPECT_TRUE(shows(step->stoveSwitch, "induction_on.png"));
    EXPECT_EQ(step->stoveSwitch->getOpacity(), 255);
    // Lighting moves the sprite as well as changing its picture: up by about 23 and left by 3 in
    // the usual layout, straight up by 20 on the tall phone. The second tap therefore aims at the
    // new position.
    EXPECT_EQ(step->stoveSwitch->getPosition(), l.after);
    EXPECT_EQ(step->stoveSwitch->getTag(), P::kUsed);
    EXPECT_EQ(step->instructionLabel->getString(), "Stir to mix the ingredients");
    EXPECT_EQ(step->eggBeater->getTag(), P::kOffered);
    tapAt(l.after);
    EXPECT_EQ(step->stoveSwitch->getPosition(), l.after) << "a second tap does nothing";
    advance(1.0);
    expectAt(step->eggBeater->getPosition(), {443.901215f, 518.988525f});
  }
}

// When the banner asks for the switch, the switch drawn on the stove shows whole, with
// the banner fully in, for every flavour, and all of it lies where a tap switches it on.
TEST_F(Mixing, TheDrawnSwitchShowsWholeAboveTheBannerInsideItsTapArea) {
  // The centre of the switch in the stove's picture, about 19 above the position of the invisible
  // sprite that takes the tap.
  const Vec2 drawn{526.765137f, 199.5f};
  constexpr float kRadius = 24;  // the switch with its rim
  for (int level = 1; level <= 5; ++level) {
    SCOPED_TRACE(level);
    Engine::get().reset();
    isIPhone5 = false;
    current_level = level;
    toStove();
    advance(3.2);  // the banner has faded in again with its new text
    ASSERT_EQ(step->instructionBanner->getOpacity(), 255);
    Rect area = step->stoveSwitch->getBoundingBox();
    // No time passes between the two drawings, so a pixel that differs between them was changed by
    // the banner alone.
    const std::vector<uint32_t> shown = drawnFrame();
    step->instructionBanner->setVisible(false);
    const std::vector<uint32_t> bare = drawnFrame();
    step->instructionBanner->setVisible(true);
    int disc = 0, inside = 0, covered = 0;
    for (int y = static_cast<int>(drawn.y - kRadius); y <= drawn.y + kRadius; ++y)
      for (int x = static_cast<int>(drawn.x - kRadius); x <= drawn.x + kRadius; ++x) {
        // The loops walk a square around the disc. Measuring from the pixel's centre, hence the
        // added 0.5, leaves out the corners beyond the rim.
        if (std::hypot(x + 0.5f - drawn.x, y + 0.5f - drawn.y) > kRadius) continue;
        ++disc;
        inside += area.containsPoint({x + 0.5f, y + 0.5f});
        // Rows are stored from the top while y counts from the bottom: y = 199 is row 1023 - 199 =
        // 824, and with x = 526 the index is 824 * 768 + 526 = 633358.
        covered += shown[(1023 - y) * 768 + x] != bare[(1023 - y) * 768 + x];
      }
    EXPECT_EQ(inside, disc) << "every bit of the switch takes the tap";
    EXPECT_EQ(covered, 0) << "the banner covers none of it";
    tapAt(drawn);
    EXPECT_EQ(step->stoveSwitch->getTag(), P::kUsed);
  }
}

// --- the eggs ----------------------------------------------------------------------------------

TEST_F(Mixing, AnEggCracksAtThePlaceItMeetsButRevealsItsOwnOpenEgg) {
  toEggs();
  down(kEggHomes[1].x, kEggHomes[1].y);
  // Eggs are numbered from 1, so eggs[1] is item 2, and 0 means that nothing is held.
  EXPECT_EQ(step->selectedItem, 2);
  EXPECT_EQ(step->draggedSprite, step->eggs[1]);
  EXPECT_EQ(step->dragHomePosition, kEggHomes[1]);
  // The finger is still down here, yet touching a free place ends the drag. This is why later
  // moves of the same touch must leave the egg alone.
  move(kPlaces[0].x, kPlaces[0].y);
  EXPECT_EQ(step->draggedSprite, nullptr) << "dropped during the move";
  EXPECT_EQ(step->selectedItem, 0);
  EXPECT_EQ(step->eggs[1]->getTag(), P::kUsed);
  EXPECT_TRUE(shows(step->eggs[1], "cracked_egg.png"));
  advance(1.0 / 60);
  EXPECT_FALSE(step->openEggs[0]->isVisible()) << "place 1 stays free";
  EXPECT_TRUE(step->openEggs[1]->isVisible());
  Vec2 cracking = step->eggs[1]->getPosition();
  move(600, 700);
  EXPECT_EQ(step->eggs[1]->getPosition(), cracking) << "nothing follows the finger any more";
  up(600, 700);
  // Completes 0.1 s since the drop, the time the egg takes to settle on the place it met. Its open
  // egg appears a frame after the drop, without waiting for that.
  advance(0.1 - 1.0 / 60);
  expectAt(step->eggs[1]->getPosition(), kPlaces[0]);
  advance(0.5);
  EXPECT_FLOAT_EQ(step->openEggs[1]->getScaleX(), 1);
  EXPECT_FALSE(step->eggs[1]->isVisible());
  EXPECT_EQ(step->eggs[1]->getPosition(), kOffScreen);

  // Place 1 is still free and takes egg 1, though it touches place 2 as well.
  drag(kEggHomes[0], {345, 441});
  // The open egg that is showing marks a place as taken, not the spot where an egg cracked. Egg 2
  // cracked at place 1 but revealed open egg 2, so place 1 could take egg 1 and place 2 is the one
  // now closed.
  advance(0.1);
  expectAt(step->eggs[0]->getPosition(), kPlaces[0]);
  EXPECT_TRUE(step->openEggs[0]->isVisible());
  advance(0.6);
  // A taken place takes nothing: egg 3 over place 2 goes home again.
  drag(kEggHomes[2], kPlaces[1]);
  EXPECT_EQ(step->eggs[2]->getTag(), P::kOffered);
  advance(0.1);
  expectAt(step->eggs[2]->getPosition(), kEggHomes[2]);
  drag(kEggHomes[2], kPlaces[2]);
  EXPECT_EQ(step->eggs[2]->getTag(), P::kUsed);
  advance(1.0 / 60);
  for (Sprite* place : step->openEggs) EXPECT_TRUE(place->isVisible());
}

TEST_F(Mixing, TheLowerFreePlaceWinsWhenAnEggTouchesTwo) {
  toEggs();
  down(kEggHomes[2].x, kEggHomes[2].y);
  // This point is about 32 to the right of place 1 and 33 to the left of place 2, so the egg
  // touches both. It settles on place 1 but reveals open egg 3, its own.
  move(345, 441);  // over places 1 and 2
  advance(0.1);
  expectAt(step->eggs[2]->getPosition(), kPlaces[0]);
  EXPECT_TRUE(step->openEggs[2]->isVisible());
  EXPECT_FALSE(step->openEggs[0]->isVisible());
  EXPECT_FALSE(step->openEggs[1]->isVisible());
}

TEST_F(Mixing, AnEggCannotBePickedWhileItSlidesInOrGoesHome) {
  open();
  advance(1.6);
  tapAt(kBottleSpot);
  advance(3.1);
  tapAt(kBottleSpot);
  advance(4.1);
  tapAt(kSugarSpot);
  // The eggs are at home by 2.55 s after the sugar tap, so here they are between their parking
  // place and their homes. The finger goes down on the egg's real position, which makes the slide
  // the reason it is refused.
  advance(2.25);  // halfway in
  Vec2 halfway = step->eggs[0]->getPosition();
  EXPECT_LT(halfway.x, 910);
  EXPECT_GT(halfway.x, kEggHomes[0].x);
  down(halfway.x, halfway.y);
  EXPECT_EQ(step->selectedItem, 0);
  up(halfway.x, halfway.y);
  advance(0.3);

  // Let go away from every place: home in 0.1 s, untouchable on the way.
  drag(kEggHomes[0], {600, 800});
  EXPECT_EQ(step->selectedItem, 0);
  EXPECT_EQ(step->eggs[0]->getTag(), P::kOffered);
  // Half of the 0.1 s way home; with the 0.06 s that follow, the egg has arrived and can be picked
  // up again.
  advance(0.05);
  Vec2 onTheWay = step->eggs[0]->getPosition();
  down(onTheWay.x, onTheWay.y);
  EXPECT_EQ(step->selectedItem, 0);
  up(onTheWay.x, onTheWay.y);
  advance(0.06);
  expectAt(step->eggs[0]->getPosition(), kEggHomes[0]);
  down(kEggHomes[0].x, kEggHomes[0].y);
  EXPECT_EQ(step->selectedItem, 1) << "home again, it can be picked up";
  up(kEggHomes[0].x, kEggHomes[0].y);
}

TEST_F(Mixing, TheThirdEggCallsTheMilkBottle) {
  toEggs();
  drag(kEggHomes[0], kPlaces[0]);
  // The second egg is dragged while the first is still cracking, which does not get in its way
  // because each egg runs its own actions.
  drag(kEggHomes[1], kPlaces[1]);
  advance(0.7);
  EXPECT_EQ(step->milkBottle->getTag(), P::kNotOffered);
  down(kEggHomes[2].x, kEggHomes[2].y);
  move(kPlaces[2].x, kPlaces[2].y);
  // Checked before the finger lifts: the move that drops the last egg already offers the milk and
  // changes the text.
  EXPECT_EQ(step->milkBottle->getTag(), P::kOffered);
  EXPECT_EQ(step->instructionLabel->getString(), "Tap on milk bottle to pour");
  up(kPlaces[2].x, kPlaces[2].y);
  advance(1.0 / 60);
  for (Sprite* place : step->openEggs) EXPECT_TRUE(place->isVisible());
  EXPECT_EQ(step->instructionLabel->getOpacity(), 0) << "at once";
  advance(1.0 - 1.0 / 60);
  EXPECT_EQ(step->instructionLabel->getOpacity(), 0);
  // The text stays away for 1.0 s and fades in during the next 0.5 s, so at 1.25 s it is partly
  // visible. The bottle is on its way at the same moment and stands still at 1.5 s, when the text
  // is complete.
  advance(0.25);
  EXPECT_GT(step->instructionLabel->getOpacity(), 0);
  EXPECT_LT(step->instructionLabel->getOpacity(), 255);
  tapAt(kBottleSpot);
  EXPECT_EQ(step->milkBottle->getTag(), P::kOffered) << "still on its way";
  advance(0.26);
  expectAt(step->milkBottle->getPosition(), kBottleSpot);
  EXPECT_EQ(step->instructionLabel->getOpacity(), 255);
  tapAt(kBottleSpot);
  EXPECT_EQ(step->milkBottle->getTag(), P::kUsed);
}

// Reachable only beyond the screen's right edge, where the eggs wait: a dragged
// egg let go over an offered, idle item goes home and fires the item.
TEST_F(Mixing, ReleasingADraggedEggOverAnOfferedItemFiresIt) {
  open();
  advance(1.6);
  // The eggs are offered from the start, and at 1.6 s the cream bottle has arrived and is idle. A
  // touch beyond the screen's edge is thus enough to set up an egg in hand over a tappable item.
  down(910.791351f, 637.793396f);
  EXPECT_EQ(step->selectedItem, 1) << "the three parked eggs overlap: the lowest number";
  move(kBottleSpot.x, kBottleSpot.y);
  up(kBottleSpot.x, kBottleSpot.y);
  EXPECT_EQ(step->selectedItem, 0);
  EXPECT_EQ(step->creamBottle->getTag(), P::kUsed);
  advance(0.1);
  EXPECT_EQ(step->eggs[0]->getPosition(), Vec2(910.791351f, 637.793396f));
}

// --- stirring ---------------------------------------------------------------------------------

TEST_F(Mixing, HoldingTheBeaterOverTheMixFadesInOneLayerThenTheOther) {
  toStir();
  holdBeaterOverMix();
  EXPECT_EQ(step->selectedItem, P::kBeater);
  // Both mix layers turn from the first move, but only the first one fades in, hence two actions
  // against one.
  EXPECT_EQ(step->mixLayerOne->getNumberOfRunningActions(), 2) << "its fade and its spin";
  EXPECT_EQ(step->mixLayerTwo->getNumberOfRunningActions(), 1);
  advance(1.0);
  EXPECT_NEAR(step->creamLayer->getRotation(), 100, 0.5) << "100 degrees per second, clockwise";
  EXPECT_NEAR(step->mixLayerOne->getOpacity(), 50, 1);
  move(kOverMix.x + 1, kOverMix.y);
  EXPECT_EQ(step->mixLayerOne->getNumberOfRunningActions(), 2) << "a running fade is not started again";
  // Opacity rises one step every 0.02 s, so a full fade takes 255 * 0.02 = 5.1 s. The checks fall
  // at 5.05 s and 5.15 s.
  advance(4.05);
  EXPECT_LT(step->mixLayerOne->getOpacity(), 255);
  advance(0.1);
  EXPECT_EQ(step->mixLayerOne->getOpacity(), 255);
  EXPECT_EQ(step->mixLayerTwo->getOpacity(), 0) << "the second layer waits for a move";
  advance(1.0);
  EXPECT_EQ(step->mixLayerTwo->getOpacity(), 0);

  move(kOverMix.x, kOverMix.y);
  // The old spin goes on and this move adds another beside the fade, which makes three actions and
  // turns the layers at 200 degrees per second.
  EXPECT_EQ(step->mixLayerTwo->getNumberOfRunningActions(), 3);
  float turned = step->mixLayerOne->getRotation();
  advance(1.0);
  EXPECT_NEAR(step->mixLayerOne->getRotation() - turned, 200, 0.5) << "two spins each";
  advance(4.15);
  EXPECT_EQ(step->mixLayerTwo->getOpacity(), 255);
  EXPECT_FALSE(step->nextButton->isVisible()) << "completion needs one more move";
  EXPECT_EQ(step->eggBeater->getTag(), P::kOffered);

  // Same point as before: what counts is that a move event arrives with both layers opaque, not
  // how far the finger travels. This one ends the step and takes the beater out of the hand.
  move(kOverMix.x, kOverMix.y);
  EXPECT_EQ(step->eggBeater->getTag(), P::kUsed);
  EXPECT_EQ(step->selectedItem, 0);
  EXPECT_EQ(step->draggedSprite, nullptr);
  for (Sprite* layer : {step->creamLayer, step->mixLayerOne, step->mixLayerTwo})
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0);
  float stoppedAt = step->creamLayer->getRotation();
  EXPECT_NE(stoppedAt, 0) << "they keep the angle they reached";
  // The juice, the sugar and the open eggs are left out of the spin, so their angle is still the
  // one they were placed with.
  for (Sprite* still : {step->juiceLayer, step->sugarLayer, step->openEggs[0], step->openEggs[1], step->openEggs[2]})
    EXPECT_EQ(still->getRotation(), 0);
  up(kOverMix.x, kOverMix.y);
  // The next button appears 0.5 s after completion, between the checks at 0.45 s and 0.55 s, and
  // by then the banner and its text have gone.
  advance(0.45);
  EXPECT_FALSE(step->nextButton->isVisible());
  advance(0.1);
  EXPECT_TRUE(step->nextButton->isVisible());
  EXPECT_EQ(step->instructionBanner->getOpacity(), 0);
  EXPECT_EQ(step->instructionLabel->getOpacity(), 0);
  EXPECT_EQ(step->creamLayer->getRotation(), stoppedAt);

  tapAt(kNextButton);
  EXPECT_EQ(step->nextTarget, 1);
  EXPECT_FALSE(inputOn());
  advance(0.5 + 0.6);
  EXPECT_NE(layer<PlayArea_4>(), nullptr);
}

TEST_F(Mixing, AnInterruptedFadeKeepsItsProgress) {
  toStir();
  holdBeaterOverMix();
  advance(3.0);
  // Leaving the mix stops the fades and spins on all the turning layers but keeps the opacity
  // reached, 150 after 3 s.
  move(kAwayFromMix.x, kAwayFromMix.y);
  for (Sprite* layer : {step->creamLayer, step->mixLayerOne, step->mixLayerTwo})
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0);
  int reached = step->mixLayerOne->getOpacity();
  EXPECT_NEAR(reached, 150, 1);
  advance(1.0);
  EXPECT_EQ(step->mixLayerOne->getOpacity(), reached);

  move(kOverMix.x, kOverMix.y);
  // Only the missing steps are left to fade: (255 - 150) * 0.02 = 2.1 s, where a fade from nothing
  // would need 5.1 s. The checks fall 0.1 s before that moment and 0.05 s after it.
  double remaining = (255 - reached) * 0.02;
  advance(remaining - 0.1);
  EXPECT_LT(step->mixLayerOne->getOpacity(), 255);
  advance(0.15);
  EXPECT_EQ(step->mixLayerOne->getOpacity(), 255);

  // Letting go stops the mix too; the beater stays where it was let go, still offered.
  move(kOverMix.x + 5, kOverMix.y);
  advance(1.0);
  up(kOverMix.x + 5, kOverMix.y);
  EXPECT_EQ(step->mixLayerTwo->getNumberOfRunningActions(), 0);
  EXPECT_EQ(step->eggBeater->getPosition(), Vec2(kOverMix.x + 5, kOverMix.y));
  EXPECT_EQ(step->eggBeater->getTag(), P::kOffered);
  EXPECT_EQ(step->selectedItem, 0);
  int second = step->mixLayerTwo->getOpacity();
  EXPECT_NEAR(second, 50, 1);
  advance(1.0);
  EXPECT_EQ(step->mixLayerTwo->getOpacity(), second);
  // The beater is taken up from where it was let go, not from its first position.
  down(kOverMix.x + 5, kOverMix.y);
  move(kOverMix.x, kOverMix.y);
  // Stopping removed the earlier spins, so the layer has its fade and a single new spin, unlike
  // the three actions it gets when the second fade starts during an unbroken stir.
  EXPECT_EQ(step->mixLayerTwo->getNumberOfRunningActions(), 2) << "after a stop, one spin again";
}

TEST_F(Mixing, LiftingTheFingerWhenTheMixIsOpaqueLeavesTheBeaterOffered) {
  toStir();
  holdBeaterOverMix();
  // 5.2 s outlasts one fade of 5.1 s. The move after it starts the second layer, and the second
  // wait makes that one opaque too.
  advance(5.2);
  move(kOverMix.x, kOverMix.y);
  advance(5.2);
  up(kOverMix.x, kOverMix.y);
  EXPECT_EQ(step->mixLayerTwo->getOpacity(), 255);
  EXPECT_EQ(step->eggBeater->getTag(), P::kOffered);
  advance(1.0);
  EXPECT_FALSE(step->nextButton->isVisible());
  down(kOverMix.x, kOverMix.y);
  // Picking the beater up is not enough; the first move over the finished mix completes the step.
  move(kOverMix.x + 2, kOverMix.y);
  EXPECT_EQ(step->eggBeater->getTag(), P::kUsed);
  up(kOverMix.x + 2, kOverMix.y);
  advance(0.55);
  EXPECT_TRUE(step->nextButton->isVisible());
}

TEST_F(Mixing, TheBeaterCanBePickedUpWhileItSlidesIn) {
  toStove();
  tapAt(kSwitchSpot);
  // The beater arrives at 1.0 s, so it is still sliding here. Unlike an egg it can be picked up on
  // the way, and touching it does not cancel the slide.
  advance(0.75);
  Vec2 sliding = step->eggBeater->getPosition();
  EXPECT_GT(sliding.x, 443.901215f);
  down(sliding.x, sliding.y);
  EXPECT_EQ(step->selectedItem, P::kBeater);
  EXPECT_EQ(step->eggBeater->getNumberOfRunningActions(), 1) << "its slide goes on";
  up(sliding.x, sliding.y);
}

// --- what the child hears -----------------------------------------------------------------------

class MixingSounds : public Mixing {
 protected:
  // Counts exact matches in the engine's recorded calls, so the totals grow as a test goes on and
  // each check states the sum so far.
  int played(const std::string& call) const {
    const auto& calls = AudioEngine::get().recordedCalls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
  static constexpr const char* kWhisk = "effect play sfx/whisk_loop.mp3 loop";
  static constexpr const char* kWhiskStop = "effect stop sfx/whisk_loop.mp3";
};

TEST_F(MixingSounds, TheWhiskSoundsWhileTheMixTurnsAndNeverLonger) {
  toStir();
  holdBeaterOverMix();
  EXPECT_EQ(played(kWhisk), 1);
  advance(5.2);
  move(kOverMix.x, kOverMix.y);  // the second layer starts: the mix turns on, the whisk too
  EXPECT_EQ(played(kWhisk), 1) << "one loop at a time";
  // Both leaving the mix and lifting the finger must stop the loop. Each return then starts it
  // anew, so starts and stops stay paired.
  move(kAwayFromMix.x, kAwayFromMix.y);
  EXPECT_EQ(played(kWhiskStop), 1);
  move(kOverMix.x, kOverMix.y);
  EXPECT_EQ(played(kWhisk), 2);
  up(kOverMix.x, kOverMix.y);
  EXPECT_EQ(played(kWhiskStop), 2) << "lifting the finger stops the mix and its sound";

  // The first layer became opaque during the first hold, so this hold fades the second one in from
  // the little it had, and 5.2 s is enough to finish it.
  holdBeaterOverMix();
  advance(5.2);
  move(kOverMix.x, kOverMix.y);  // both layers opaque: completion
  EXPECT_EQ(played(kWhiskStop), 3);
  up(kOverMix.x, kOverMix.y);

  // Left by the back key mid-stir, the step takes its whisk and its voice with it.
  toStir();
  holdBeaterOverMix();
  key();
  // Starts are compared with stops, not with a fixed number, because the sounds of the part above
  // may be in the same record.
  EXPECT_EQ(played(kWhisk), played(kWhiskStop)) << "at once, not after the slide";
  // Outlasts the 0.5 s slide. The step's layer is gone afterwards, so step must not be used from
  // here on.
  advance(0.6);
  EXPECT_EQ(layer<P>(), nullptr);
  EXPECT_EQ(played(kWhisk), played(kWhiskStop));
  EXPECT_EQ(played("voice stop"), 1) << "and its words";
}

// Every line of the bench is said once its words show and what it names is wholly in
// view: the cream bottle, the glass and the bottles after they have slid in, not before.
TEST_F(MixingSounds, EachLineIsSaidOnceWhatItNamesHasComeIntoView) {
  open();
  struct Line {
    const char* file;
    // The sprite that has to be wholly on screen when the line is said. For the switch line it is
    // the stove, whose picture shows the switch, since the switch sprite itself is still
    // invisible.
    Sprite* named;
    bool inView = false;
    // Negative until the line is first heard, so a repeat does not overwrite the moment or the
    // visibility noted then.
    double at = -1;
  };
  std::vector<Line> lines = {
      {"voice/tap_on_cream_bottle_to_pour.mp3", step->creamBottle},
      {"voice/tap_the_glass_of_juice_to_pour_it_in.mp3", step->juiceGlass},
      {"voice/tap_the_sugar_to_shake_it_in.mp3", step->sugarBottle},
      {"voice/please_put_all_the_eggs_into_the_pan.mp3", step->eggs[2]},
      {"voice/tap_on_milk_bottle_to_pour.mp3", step->milkBottle},
      {"voice/tap_on_vanilla_bottle_to_pour.mp3", step->vanillaBottle},
      {"voice/tap_the_little_button_to_turn_on_the_stove.mp3", step->stoveSprite},
      {"voice/stir_round_and_round_to_mix_it_all.mp3", step->eggBeater},
  };
  std::vector<std::string> heard;
  size_t seen = 0;
  // Stands in for advance() and goes frame by frame, so that visibility is judged in the very
  // frame a line is said. After one long advance the sprite would already be somewhere else.
  auto watch = [&](double seconds) {
    // The last step is cut short to end exactly on time, and the small margin keeps a rounding
    // remainder from adding another step.
    for (double end = Engine::get().time() + seconds; Engine::get().time() < end - 1e-9;) {
      advance(std::min(1.0 / 60, end - Engine::get().time()));
      // The index lives outside the lambda, so each trace line is read once, whichever watch()
      // call comes across it.
      for (; seen < traceLines.size(); ++seen) {
        const std::string& l = traceLines[seen];
        size_t v = l.find(" voice ");
        if (v == std::string::npos) continue;
        // The search text " voice " is 7 characters long, so the rest of the trace line is the
        // file's name.
        heard.push_back(l.substr(v + 7));
        for (Line& line : lines)
          if (heard.back() == line.file && line.at < 0) {
            line.at = Engine::get().time();
            line.inView = wholeOnScreen(line.named);
          }
      }
    }
  };
  watch(1.6);
  tapAt(kBottleSpot);  // cream
  watch(3.1);
  tapAt(kBottleSpot);  // juice
  watch(4.1);
  tapAt(kSugarSpot);
  watch(2.6);
  // dropEggs() is not used here because its waits would pass unobserved.
  for (int k = 0; k < 3; ++k) {
    drag(kEggHomes[k], kPlaces[k]);
    watch(0.7);
  }
  watch(1.6);
  tapAt(kBottleSpot);  // milk
  watch(3.1);
  tapAt(kBottleSpot);  // vanilla
  // Leaves time for the stove line to be said before the switch is tapped and the text changes
  // again.
  watch(3.2);
  tapAt(kSwitchSpot);
  watch(1.1);
  std::vector<std::string> expected;
  for (const Line& line : lines) {
    SCOPED_TRACE(line.file);
    expected.push_back(line.file);
    EXPECT_TRUE(line.inView) << "said at " << line.at << " s";
  }
  EXPECT_EQ(heard, expected) << "each once, in order";
  EXPECT_GT(lines[0].at, 1.0) << "the bottle slides in a second after the step opens";
}

TEST_F(MixingSounds, ATapOnTheBannerSpeaksOnlyWhereNothingElseIsAndWhileItsWordsShow) {
  open();
  const std::string cream = "voice play voice/tap_on_cream_bottle_to_pour.mp3";
  advance(1.5);
  ASSERT_EQ(played(cream), 1);
  // Waits until the first saying is over, so that the tap on the banner meets silence.
  advance(AudioEngine::get().soundLength("voice/tap_on_cream_bottle_to_pour.mp3") + 0.6);
  tap(200, 600);
  EXPECT_EQ(played(cream), 1) << "elsewhere";
  // Low on the screen and left of the switch, where the banner has the tap to itself.
  tap(200, 110);
  EXPECT_EQ(played(cream), 2) << "the banner, tapped where nothing else is";

  advance(0.1);
  tapAt(kBottleSpot);
  const std::string juice = "voice play voice/tap_the_glass_of_juice_to_pour_it_in.mp3";
  // The text vanished with the tap on the cream, and the juice prompt has not come back yet at
  // 2.58 s. The count of 2 is made up of the two cream lines, and by 3.08 s the juice line is said
  // without a tap.
  advance(2.58);
  tap(200, 110);
  EXPECT_EQ(played(cream) + played(juice), 2) << "an empty banner says nothing";
  advance(0.5);
  EXPECT_EQ(played(juice), 1);
}

TEST_F(MixingSounds, TheSwitchUnderTheBannerSwitchesWithoutRepeatingIt) {
  toStove();
  advance(3.2);
  const std::string stove = "voice play voice/tap_the_little_button_to_turn_on_the_stove.mp3";
  ASSERT_EQ(played(stove), 1);
  // Banner and switch overlap at this point, so both could claim the tap. Should the layout ever
  // separate them, this assertion stops the test instead of letting it pass without meaning.
  ASSERT_TRUE(step->instructionBanner->getBoundingBox().containsPoint(kSwitchSpot)) << "the case worth testing";
  tapAt(kSwitchSpot);
  EXPECT_EQ(step->stoveSwitch->getTag(), P::kUsed);
  // Still the one saying from before: the switch took the tap, and the banner behind it kept
  // quiet.
  EXPECT_EQ(played(stove), 1);
  EXPECT_EQ(played("effect play sfx/stove_on.mp3"), 1);
}

}  // namespace
