#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/GameState.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Png.h"
#include "engine/render/Texture.h"
#include "steps/frame/PictureCapture.h"
#include "steps/serve/PlayArea_6.h"
#include "steps/serve/PlayArea_7.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

// As laid out: the spoon's box spans x 6-396, y 668-923, so (300, 850) holds it; the
// dessert spans x 62-322, y 588-712 and the scoop rides 300 left of and 174 below the
// finger, so a finger at (480, 820) puts the scoop into the dessert.
const Vec2 kSpoonHome{357.044f, 897.367f};
const Vec2 kOnSpoon{300, 850};
const Vec2 kIntoDessert{480, 820};
const Vec2 kScoopOffset{300, 174};
const Vec2 kBowlButton{692.493f, 857.433f};
const Vec2 kNext{610.627f, 74.718f};
const Vec2 kRaisedNext{610.627f, 192};
// Thumbnail k is 120 x 100, its centre at x 75 + 150 (k - 1), y 55 in the strip's content.
float thumbX(int k) {
  return 75.f + 150.f * static_cast<float>(k - 1);
}
constexpr float kThumbY = 55;
// Longer than a pulse (0.4 s) and a load (0.3 s).
constexpr double kSettle = 0.45;

// Within a hundredth of a unit: the glide home and the strip's height carry float rounding.
testing::AssertionResult near(Vec2 got, Vec2 want) {
  if (got.distance(want) < 0.01f) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "(" << got.x << ", " << got.y << ") is not (" << want.x << ", " << want.y
                                     << ")";
}

class Scooping : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
    current_level = 2;
  }
  PlayArea_6* open() {
    Engine::get().replaceScene(PlayArea_6::scene());
    advance(1.0 / 60);
    step = layer<PlayArea_6>();
    return step;
  }
  static int clicks() {
    const auto& calls = AudioEngine::get().recordedCalls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
      return c.rfind("effect play Button_Click.mp3", 0) == 0;
    }));
  }
  static bool shows(const Sprite* s, const std::string& image) {
    return s->getTexture() && s->getTexture()->key().find(image) != std::string::npos;
  }
  // Picks up the spoon, carries it through the dessert, waits for the load, and lets go at `at`.
  void scoop(Vec2 at, double waitAfterLoad = kSettle) {
    down(kOnSpoon.x, kOnSpoon.y);
    move(kIntoDessert.x, kIntoDessert.y);
    advance(waitAfterLoad);
    move(at.x, at.y);
    up(at.x, at.y);
    advance(0.15);  // the spoon is home
  }
  Sprite* dropped(int k) const { return static_cast<Sprite*>(step->scoopLayer->getChildByTag(100 + k)); }
  void openStrip() {
    tap(kBowlButton.x, kBowlButton.y);
    advance(kSettle);
  }

  PlayArea_6* step = nullptr;
};

TEST_F(Scooping, StartsWithTheBowlInUseAClosedStripAndTheNextButtonShown) {
  used_bowl = 4;
  open();
  EXPECT_TRUE(shows(step->bowlBack, "Part_6_bowl_use_4_1.png"));
  EXPECT_TRUE(shows(step->bowlFront, "Part_6_bowl_use_4_2.png"));
  EXPECT_TRUE(shows(step->mouldFilling, "mango_4.png"));
  EXPECT_TRUE(shows(step->spoonScoop, "mango.png"));
  EXPECT_EQ(step->spoonScoop->getOpacity(), 0);
  EXPECT_EQ(step->scoopCount, 0);
  EXPECT_EQ(step->scoopLayer->getChildrenCount(), 0u);
  EXPECT_EQ(step->mouldFilling->getParent(), step->mouldSprite);
  EXPECT_EQ(step->mouldFilling->getPosition(), Vec2(150, 100));
  EXPECT_TRUE(step->nextButton->isVisible());
  EXPECT_EQ(step->nextButton->getLocalZOrder(), 20);

  // The strip: closed, 768 x 120 at the lower-left, content 1350 wide, thumbnails 150 apart.
  EXPECT_EQ(step->bowlStrip->getScaleX(), 0);
  EXPECT_EQ(step->bowlStrip->getPosition(), Vec2(0, 0));
  Size view = step->bowlStrip->getViewSize(), inner = step->bowlStrip->getInnerSize();
  EXPECT_TRUE(near({view.width, view.height}, {768, 120}));
  EXPECT_TRUE(near({inner.width, inner.height}, {1350, 120}));
  for (int k = 1; k <= 9; ++k) {
    SCOPED_TRACE("thumbnail " + std::to_string(k));
    EXPECT_EQ(step->bowlThumbs[k - 1]->getParent(), step->bowlStrip->container());
    EXPECT_EQ(step->bowlThumbs[k - 1]->getPosition(), Vec2(thumbX(k), kThumbY));
  }

  // Drawn in this order: bowl back, mould, scoops, spoon, carried scoop, bowl front.
  EXPECT_LT(step->bowlBack->orderOfArrival(), step->mouldSprite->orderOfArrival());
  EXPECT_LT(step->mouldSprite->orderOfArrival(), step->scoopLayer->orderOfArrival());
  EXPECT_EQ(step->scoopLayer->getLocalZOrder(), 0);
  EXPECT_LT(step->spoonSprite->getLocalZOrder(), step->spoonScoop->getLocalZOrder());
  EXPECT_LT(step->spoonScoop->getLocalZOrder(), step->bowlFront->getLocalZOrder());
}

TEST_F(Scooping, TheHintBlinksUntilTheStripIsFirstOpened) {
  open();
  EXPECT_TRUE(step->tapHereHint->isVisible());
  advance(0.5);
  EXPECT_EQ(step->tapHereHint->getColor(), Color3B(203, 104, 163));
  advance(3.5);  // a whole cycle: hidden at its end, shown again at once
  EXPECT_TRUE(step->tapHereHint->isVisible());

  openStrip();
  EXPECT_FALSE(step->tapHereHint->isVisible());
  EXPECT_EQ(step->tapHereHint->getNumberOfRunningActions(), 0);
  tap(kBowlButton.x, kBowlButton.y);  // closed again: the hint stays hidden
  advance(kSettle);
  EXPECT_FALSE(step->tapHereHint->isVisible());
}

TEST_F(Scooping, OnlyATouchEndingWithinTenUnitsPressesTheBowlButton) {
  open();
  struct Case {
    Vec2 end;
    bool presses;
  } cases[] = {{{0, 0}, true}, {{0, 9.9f}, true}, {{0, 10}, false}, {{6, 8}, false}, {{-30, 0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("end offset " + std::to_string(c.end.x) + ", " + std::to_string(c.end.y));
    bool wasOpen = step->bowlStrip->getScaleX() != 0;
    down(kBowlButton.x, kBowlButton.y);
    up(kBowlButton.x + c.end.x, kBowlButton.y + c.end.y);
    advance(kSettle);
    EXPECT_EQ(step->bowlStrip->getScaleX() != 0, c.presses ? !wasOpen : wasOpen);
  }
}

TEST_F(Scooping, TheStripTogglesAndMovesTheNextButtonOverIt) {
  open();
  openStrip();
  EXPECT_EQ(step->bowlStrip->getScaleX(), 1);
  EXPECT_FLOAT_EQ(step->nextButton->getPositionY(), 192);
  tap(kBowlButton.x, kBowlButton.y);
  EXPECT_EQ(step->bowlStrip->getScaleX(), 0);
  EXPECT_NEAR(step->nextButton->getPositionY(), 74.718, 0.001);
  // Still pulsing: a second press is ignored.
  tap(kBowlButton.x, kBowlButton.y);
  EXPECT_EQ(step->bowlStrip->getScaleX(), 0);
  // Closed, the thumbnails are not there to be tapped.
  advance(kSettle);
  tap(thumbX(3), kThumbY);
  EXPECT_EQ(used_bowl, 1);
}

TEST_F(Scooping, AThumbnailChoosesItsBowlForBothHalvesAndLaterSteps) {
  open();
  openStrip();
  int before = clicks();
  tap(thumbX(3), kThumbY);
  EXPECT_EQ(used_bowl, 3);
  EXPECT_TRUE(shows(step->bowlBack, "Part_6_bowl_use_3_1.png"));
  EXPECT_TRUE(shows(step->bowlFront, "Part_6_bowl_use_3_2.png"));
  EXPECT_EQ(step->bowlBack->getPosition(), Vec2(384, 512));
  EXPECT_FLOAT_EQ(step->bowlFront->getScaleX(), 1.5f);
  EXPECT_EQ(clicks(), before + 1);
  EXPECT_EQ(step->bowlThumbs[2]->getNumberOfRunningActions(), 1) << "the thumbnail pulses";

  // The bowl in use again: no sound, no pulse.
  advance(kSettle);
  tap(thumbX(3), kThumbY);
  EXPECT_EQ(clicks(), before + 1);
  EXPECT_EQ(step->bowlThumbs[2]->getNumberOfRunningActions(), 0);

  // The next visit shows the chosen bowl.
  open();
  EXPECT_TRUE(shows(step->bowlBack, "Part_6_bowl_use_3_1.png"));
}

TEST_F(Scooping, AScrolledStripPicksTheThumbnailSeenUnderTheFinger) {
  open();
  openStrip();
  // Dragging the strip 450 to the left is no tap, and chooses nothing.
  down(700, kThumbY);
  move(500, kThumbY);
  move(250, kThumbY);
  advance(0.2);  // held still, so it does not glide on
  up(250, kThumbY);
  advance(kSettle);
  ASSERT_FLOAT_EQ(step->bowlStrip->getContentOffset().x, -450);
  EXPECT_EQ(used_bowl, 1);
  // Thumbnail 6 now stands where thumbnail 3 stood.
  tap(thumbX(3), kThumbY);
  EXPECT_EQ(used_bowl, 6);
  EXPECT_TRUE(shows(step->bowlBack, "Part_6_bowl_use_6_1.png"));
}

TEST_F(Scooping, TheEmptySpoonGoesHomeWithoutDroppingAnything) {
  open();
  int before = clicks();
  down(kOnSpoon.x, kOnSpoon.y);
  EXPECT_EQ(step->draggedSprite, step->spoonSprite);
  EXPECT_EQ(step->spoonHeld, 1);
  EXPECT_EQ(clicks(), before + 1);
  move(600, 500);
  EXPECT_EQ(step->spoonSprite->getPosition(), Vec2(600, 500));
  EXPECT_EQ(step->spoonScoop->getPosition(), Vec2(300, 326));
  up(600, 500);
  EXPECT_EQ(step->draggedSprite, nullptr);
  EXPECT_EQ(step->spoonHeld, 0);
  advance(0.1);
  EXPECT_TRUE(near(step->spoonSprite->getPosition(), kSpoonHome));
  EXPECT_EQ(step->scoopCount, 0);
  EXPECT_EQ(step->scoopLayer->getChildrenCount(), 0u);
}

TEST_F(Scooping, ALoadedSpoonDropsATiltedScoopExactlyWhereItIsLetGo) {
  open();
  down(kOnSpoon.x, kOnSpoon.y);
  move(kIntoDessert.x, kIntoDessert.y);
  EXPECT_EQ(step->spoonScoop->getNumberOfRunningActions(), 1) << "loading";
  advance(0.3);
  EXPECT_EQ(step->spoonScoop->getOpacity(), 255);
  EXPECT_FLOAT_EQ(step->spoonScoop->getRotation(), 20);
  // Far from the bowl, near the screen's corner.
  const Vec2 far{740, 200};
  move(far.x, far.y);
  up(far.x, far.y);
  ASSERT_EQ(step->scoopCount, 1);
  Sprite* s = dropped(1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getPosition(), far - kScoopOffset);
  EXPECT_FLOAT_EQ(s->getRotation(), 20);
  EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0));
  EXPECT_EQ(s->getScaleX(), step->spoonScoop->getScaleX());
  EXPECT_TRUE(shows(s, "mango.png"));
  EXPECT_EQ(step->spoonScoop->getOpacity(), 0);
  EXPECT_EQ(step->spoonScoop->getRotation(), 0);
  advance(0.1);
  EXPECT_TRUE(near(step->spoonSprite->getPosition(), kSpoonHome));
}

TEST_F(Scooping, LettingGoEarlyDropsAHalfTurnedScoopAndTheSpoonLoadsItselfAgain) {
  open();
  down(kOnSpoon.x, kOnSpoon.y);
  move(kIntoDessert.x, kIntoDessert.y);
  advance(0.1);
  move(700, 300);
  up(700, 300);
  ASSERT_EQ(step->scoopCount, 1);
  EXPECT_NEAR(dropped(1)->getRotation(), 20.0 / 3, 0.5);
  // The carried scoop's loading goes on after it was emptied.
  advance(0.25);
  EXPECT_EQ(step->spoonScoop->getOpacity(), 255);
  EXPECT_FLOAT_EQ(step->spoonScoop->getRotation(), 20);
  // ... so the next drag, nowhere near the dessert, drops a second scoop.
  down(kOnSpoon.x, kOnSpoon.y);
  move(650, 400);
  up(650, 400);
  EXPECT_EQ(step->scoopCount, 2);
  EXPECT_EQ(dropped(2)->getPosition(), Vec2(350, 226));
}

TEST_F(Scooping, TheDessertShrinksWithTheFirstThirteenLoadsOnly) {
  open();
  for (int n = 1; n <= 14; ++n) {
    scoop({700, 300});
    SCOPED_TRACE("load " + std::to_string(n));
    ASSERT_EQ(step->scoopCount, n);
    float wantX = 1 - 0.005f * static_cast<float>(std::min(n, 13));
    float wantY = 1 - 0.04f * static_cast<float>(std::min(n, 13));
    EXPECT_NEAR(step->mouldFilling->getScaleX(), wantX, 1e-4);
    EXPECT_NEAR(step->mouldFilling->getScaleY(), wantY, 1e-4);
  }
  EXPECT_NEAR(step->mouldFilling->getScaleX(), 0.935, 1e-4);
  EXPECT_NEAR(step->mouldFilling->getScaleY(), 0.48, 1e-4);
}

TEST_F(Scooping, ATouchOnOverlappingScoopsTakesTheOneDroppedLast) {
  open();
  scoop({700, 300});
  scoop({700, 300});
  scoop({700, 600});  // elsewhere
  int before = clicks();
  down(400, 180);  // on scoops 1 and 2
  EXPECT_EQ(step->draggedSprite, dropped(2));
  EXPECT_EQ(clicks(), before + 2) << "one click per scoop under the finger";
  EXPECT_EQ(step->spoonHeld, 0);
  move(200, 100);
  up(200, 100);
  EXPECT_EQ(dropped(2)->getPosition(), Vec2(200, 100));
  EXPECT_EQ(dropped(1)->getPosition(), Vec2(400, 126));
  EXPECT_EQ(step->draggedSprite, nullptr);
  EXPECT_TRUE(near(step->spoonSprite->getPosition(), kSpoonHome)) << "the spoon stays home";
}

TEST_F(Scooping, AScoopLeftInTheDessertLoadsOnTheNextMoveOfAnyKind) {
  open();
  scoop({700, 300});  // scoop 1, far from the dessert
  // Let go inside the dessert: scoop 2 is dropped there, and the emptied carried scoop stays there too.
  down(kOnSpoon.x, kOnSpoon.y);
  move(kIntoDessert.x, kIntoDessert.y);
  advance(kSettle);
  up(kIntoDessert.x, kIntoDessert.y);
  advance(0.15);
  ASSERT_EQ(step->scoopCount, 2);
  ASSERT_EQ(step->spoonScoop->getOpacity(), 0);
  // Dragging scoop 1 loads the carried scoop where it lies, though the spoon is home.
  down(400, 180);
  ASSERT_EQ(step->draggedSprite, dropped(1));
  move(420, 200);
  EXPECT_EQ(step->spoonScoop->getNumberOfRunningActions(), 1);
  up(420, 200);
  advance(kSettle);
  EXPECT_EQ(step->spoonScoop->getOpacity(), 255);
  EXPECT_EQ(step->spoonScoop->getPosition(), kIntoDessert - kScoopOffset);
  EXPECT_TRUE(near(step->spoonSprite->getPosition(), kSpoonHome));
}

TEST_F(Scooping, ASpoonCaughtOnItsWayHomeKeepsItsHome) {
  open();
  down(kOnSpoon.x, kOnSpoon.y);
  move(600, 500);
  up(600, 500);
  advance(0.05);  // half way home
  Vec2 midway = step->spoonSprite->getPosition();
  ASSERT_NE(midway, kSpoonHome);
  down(midway.x - 100, midway.y - 50);
  EXPECT_EQ(step->draggedSprite, step->spoonSprite);
  up(midway.x - 100, midway.y - 50);
  advance(0.15);
  EXPECT_TRUE(near(step->spoonSprite->getPosition(), kSpoonHome));
}

// The dessert picture: every dropped scoop on a transparent window-sized picture.
TEST_F(Scooping, NextWritesTheDroppedScoopsAndLeavesOneSecondLater) {
  open();
  scoop({700, 300});  // a scoop standing on (400, 126)
  tap(kNext.x, kNext.y);
  tap(kNext.x, kNext.y);
  EXPECT_EQ(step->nextTarget, 1);
  EXPECT_FALSE(inputOn());
  advance(1.0 / 60);

  PixelData saved;
  ASSERT_TRUE(readPng(savedPicturePath(kDessertPicture), saved));
  ASSERT_EQ(saved.width, 768);
  ASSERT_EQ(saved.height, 1024);
  auto alpha = [&](int x, int y) { return saved.pixels[(1023 - y) * 768 + x] >> 24; };
  EXPECT_GT(alpha(400, 180), 0u) << "the scoop";
  EXPECT_EQ(alpha(384, 512), 0u) << "the bowl is not in the picture";
  EXPECT_EQ(alpha(192, 622), 0u) << "nor the mould";
  EXPECT_EQ(alpha(610, 74), 0u) << "nor the next button";

  advance(0.97);
  EXPECT_NE(layer<PlayArea_6>(), nullptr) << "still here just before 1.0 s";
  advance(0.6);
  EXPECT_NE(layer<PlayArea_7>(), nullptr);
}

TEST_F(Scooping, NextWithNoScoopWritesAFullyTransparentPicture) {
  open();
  openStrip();
  tap(kRaisedNext.x, kRaisedNext.y);
  EXPECT_EQ(step->nextTarget, 1);
  advance(1.0 / 60);
  PixelData saved;
  ASSERT_TRUE(readPng(savedPicturePath(kDessertPicture), saved));
  ASSERT_EQ(saved.pixels.size(), 768u * 1024u);
  EXPECT_TRUE(std::all_of(saved.pixels.begin(), saved.pixels.end(), [](uint32_t p) { return p == 0; }));
}

}  // namespace
