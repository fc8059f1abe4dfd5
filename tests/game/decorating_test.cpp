/*
 * Plays the topping step PlayArea_7 with simulated taps and drags, and checks its strips,
 * toppings, next button and saved picture. A category button opens a strip, a tap on a thumbnail
 * there drops a topping on the topping layer, and one topping of each kind brings up the next
 * button. Buttons and thumbnails ignore touches while they pulse, so the helpers wait after every
 * press. The picture file links the steps: it is read when the scene is created and written again,
 * toppings included, when next is pressed, so a test must put it in place before open().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/render/Png.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/system/Random.h"
#include "steps/frame/PictureCapture.h"
#include "steps/serve/PlayArea_7.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

// The category buttons, in the order chocolate, dried fruit, fruit.
const Vec2 kButtons[3] = {{372.493f, 857.433f}, {527.493f, 857.433f}, {682.493f, 857.433f}};
const char* const kToppingFormats[3] = {"Choclet_Use_%d.png", "DryFruit_Use_%d.png", "Fruit_Use_%d.png"};
// The next button while a strip is open.
const Vec2 kRaisedNext{610.627f, 192};
// Longer than a pulse, so buttons and thumbnails are idle again.
constexpr double kPulse = 0.41;

// The step-6 picture of these tests: transparent but for an opaque red block at design x 20..60, y 20..60.
constexpr uint32_t kRed = 0xffff0000u;
// Rows count from the top and design y from the bottom, so y 20..60 becomes rows 964 to 1003.
bool inBlock(int x, int yFromTop) {
  return x >= 20 && x < 60 && yFromTop >= 1024 - 60 && yFromTop < 1024 - 20;
}

class Decorating : public testing_support::GameTest {
 protected:
  // The fixed seed comes before any topping is dropped, so the random places are the same on each
  // run.
  void SetUp() override {
    GameTest::SetUp();
    launch();
    seedRandom(7);
  }
  std::string picturePath() const { return savedPicturePath(kDessertPicture); }
  // Has to run before open(). A failed assertion in here ends only this helper, and the calling
  // test carries on.
  void writeStepSixPicture() const {
    std::vector<uint32_t> px(768 * 1024, 0);
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x < 768; ++x)
        if (inBlock(x, y)) px[y * 768 + x] = kRed;
    std::filesystem::create_directories(writable);
    ASSERT_TRUE(writePng(picturePath(), 768, 1024, px.data()));
  }
  PlayArea_7* open() {
    Engine::get().replaceScene(PlayArea_7::scene());
    advance(1.0 / 60);
    step = layer<PlayArea_7>();
    return step;
  }
  // The kinds are numbered as in kButtons: 0 chocolate, 1 dried fruit, 2 fruit.
  static ScrollView* strip(PlayArea_7* s, int kind) {
    ScrollView* strips[3] = {s->chocolateStrip, s->dryFruitStrip, s->fruitStrip};
    return strips[kind];
  }
  static const std::vector<Sprite*>& thumbs(PlayArea_7* s, int kind) {
    const std::vector<Sprite*>* all[3] = {&s->chocolateThumbs, &s->dryFruitThumbs, &s->fruitThumbs};
    return *all[kind];
  }
  // A closed strip stays at its position and is only scaled away, so the scale is what tells the
  // two states apart.
  static bool isOpen(const ScrollView* s) { return s->getScaleX() == 1 && s->getScaleY() == 1; }
  // Where thumbnail k of the kind is seen now, in design units (its strip at the origin).
  Vec2 seen(int kind, int k) const {
    // k starts at 1, like the numbers in the picture names, while the vector starts at 0.
    Sprite* t = thumbs(step, kind)[k - 1];
    return t->getPosition() + strip(step, kind)->getContentOffset();
  }
  // The button toggles, so calling this for a strip that is already open closes it. Some tests use
  // it that way.
  void openStrip(int kind) {
    tap(kButtons[kind].x, kButtons[kind].y);
    advance(kPulse);
  }
  void tapThumb(int kind, int k) {
    Vec2 p = seen(kind, k);
    tap(p.x, p.y);
    advance(kPulse);
  }
  // Toppings are tagged from 101 in the order they were added. The result is null when there is no
  // topping n.
  Sprite* topping(int n) const { return dynamic_cast<Sprite*>(step->toppingLayer->getChildByTag(100 + n)); }
  // The cache hands out one texture per name, so comparing pointers is enough to tell which
  // picture a sprite shows.
  static Texture* picture(const std::string& name) { return TextureCache::get().addImage(name); }
  static int clicks() {
    const auto& calls = AudioEngine::get().recordedCalls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
      return c.rfind("effect play Button_Click.mp3", 0) == 0;
    }));
  }

  PlayArea_7* step = nullptr;
};

TEST_F(Decorating, TheBowlComesBackWithTheStepSixPictureBetweenItsHalves) {
  writeStepSixPicture();
  used_bowl = 4;
  open();
  EXPECT_EQ(step->bowlBack->getTexture(), picture("Part_6_bowl_use_4_1.png"));
  EXPECT_EQ(step->bowlFront->getTexture(), picture("Part_6_bowl_use_4_2.png"));
  // The topping layer at 0 lies below the front half at 10, which makes the toppings appear to sit
  // in the bowl.
  EXPECT_EQ(step->bowlFront->getLocalZOrder(), 10);
  EXPECT_EQ(step->toppingLayer->getLocalZOrder(), 0);
  EXPECT_FALSE(step->nextButton->isVisible());
  EXPECT_EQ(step->toppingCount, 0);

  Texture* shown = step->dessertPicture->getTexture();
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->width(), 768);
  ASSERT_EQ(shown->height(), 1024);
  // Design point (40, 40) is the middle of the red block. The canvas centre checked next must stay
  // transparent, so the picture's alpha has survived the round trip through the file.
  EXPECT_EQ(shown->pixel(40, 1024 - 40), kRed);
  EXPECT_EQ(shown->pixel(384, 512) >> 24, 0u);
  EXPECT_EQ(step->dessertPicture->getPosition(), Vec2(384, 512));
  // Being a child of the topping layer, the picture is captured together with the toppings when
  // the step is left.
  EXPECT_EQ(step->dessertPicture->getParent(), step->toppingLayer);
  EXPECT_EQ(step->toppingLayer->getPosition(), Vec2(0, 0));
}

TEST_F(Decorating, AMissingOrBrokenPictureShowsNothingAndTheStepStillPlays) {
  for (const char* content : {"", "not a png at all", "\x89PNG\r\n\x1a\n truncated"}) {
    SCOPED_TRACE(std::string("picture holding \"") + content + "\"");
    std::filesystem::create_directories(writable);
    // With no content to write, the file is removed, so nothing left over from an earlier run or
    // case can be read.
    if (*content) {
      std::ofstream(picturePath(), std::ios::binary) << content;
    } else {
      std::filesystem::remove(picturePath());
    }
    // All cases use the same path. A texture cached under it would hide the new file content.
    TextureCache::get().removeAllTextures();
    open();
    ASSERT_NE(step, nullptr);
    Texture* shown = step->dessertPicture->getTexture();
    EXPECT_TRUE(!shown || shown->empty());
    openStrip(0);
    tapThumb(0, 1);
    EXPECT_NE(topping(1), nullptr);
  }
}

TEST_F(Decorating, TheStripsHoldTheirThumbnailsInARowAndScrollSideways) {
  open();
  const int counts[3] = {12, 9, 10};
  const char* const formats[3] = {"Choclet_Th_%d.png", "DryFruit_Th_%d.png", "Fruit_Th_%d.png"};
  for (int kind = 0; kind < 3; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    ScrollView* s = strip(step, kind);
    EXPECT_FALSE(isOpen(s));
    EXPECT_EQ(s->getPosition(), Vec2(0, 0));
    ASSERT_EQ(static_cast<int>(thumbs(step, kind).size()), counts[kind]);
    // The thumbnails are 120 x 100: 30 apart, 15 from either end, lifted by 5.
    for (int k = 1; k <= counts[kind]; ++k) {
      Sprite* t = thumbs(step, kind)[k - 1];
      char name[32];
      std::snprintf(name, sizeof name, formats[kind], k);
      EXPECT_EQ(t->getTexture(), picture(name)) << k;
      // Thumbnail 1 is centred at x 75 and thumbnail 12 at 1725. The latter ends at 1785, which
      // leaves the same 15 units before the strip's inner width of 1800.
      EXPECT_EQ(t->getPosition(), Vec2(15 + 150.f * (k - 1) + 60, 55)) << k;
      EXPECT_EQ(t->getParent(), s->container());
    }
    EXPECT_EQ(s->getViewSize().width, 768);
    EXPECT_FLOAT_EQ(s->getViewSize().height, 120);
    // 1800, 1350 and 1500 units, each wider than the 768-unit view, so all three strips have
    // something to scroll.
    EXPECT_FLOAT_EQ(s->getInnerSize().width, 150.f * counts[kind]);
  }
  EXPECT_EQ(step->fruitButton->getTexture(), picture("Fruit_Th_7.png"));
}

TEST_F(Decorating, EachButtonTogglesItsStripAndClosesTheOthers) {
  open();
  struct Case {
    int button;
    int open;  // the strip open afterwards, -1 none
  };
  // The cases share one open step, and each starts from the strip state the last one left. The
  // fourth presses button 1 again and therefore closes its own strip.
  const Case cases[] = {{2, 2}, {0, 0}, {1, 1}, {1, -1}, {0, 0}, {0, -1}};
  for (const Case& c : cases) {
    tap(kButtons[c.button].x, kButtons[c.button].y);
    SCOPED_TRACE("button " + std::to_string(c.button));
    for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(isOpen(strip(step, kind)), kind == c.open) << kind;
    // An open strip covers the bottom 120 units, so the next button moves up above it and comes
    // down again when no strip is open.
    EXPECT_NEAR(step->nextButton->getPositionY(), c.open >= 0 ? 192 : 74.718, 0.001);
    // A second press while the button pulses is ignored.
    tap(kButtons[c.button].x, kButtons[c.button].y);
    // Had the second press counted, it would have toggled the strip straight back.
    for (int kind = 0; kind < 3; ++kind) EXPECT_EQ(isOpen(strip(step, kind)), kind == c.open) << kind;
    advance(kPulse);
  }
}

TEST_F(Decorating, ATapOnAThumbnailDropsItsToppingAtARandomPlaceOverTheBowl) {
  open();
  openStrip(1);
  tapThumb(1, 3);
  Sprite* first = topping(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->getTexture(), picture("DryFruit_Use_3.png"));
  EXPECT_EQ(first->getAnchorPoint(), Vec2(0.5f, 0.2f));
  EXPECT_EQ(first->getScaleX(), 1);
  EXPECT_EQ(first->getScaleY(), 1);
  EXPECT_TRUE(step->dryFruitUsed);
  EXPECT_FALSE(step->chocolateUsed || step->fruitUsed);

  // The same thumbnail again, many times: a new copy each time, at whole places in the range.
  for (int i = 0; i < 40; ++i) tapThumb(1, 3);
  // Must hold before the loop, which uses topping(n) without a null check.
  ASSERT_EQ(step->toppingCount, 41);
  float lowX = 1e9f, highX = -1e9f, lowY = 1e9f, highY = -1e9f;
  for (int n = 1; n <= 41; ++n) {
    Vec2 p = topping(n)->getPosition();
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.y, std::round(p.y));
    lowX = std::min(lowX, p.x), highX = std::max(highX, p.x);
    lowY = std::min(lowY, p.y), highY = std::max(highY, p.y);
  }
  EXPECT_GE(lowX, 200);
  EXPECT_LE(highX, 568);
  EXPECT_GE(lowY, 400);
  EXPECT_LE(highY, 600);
  EXPECT_GT(highX - lowX, 100) << "spread over the bowl";

  // A thumbnail that still pulses adds nothing.
  Vec2 p = seen(1, 3);
  tap(p.x, p.y);
  tap(p.x, p.y);
  // The two taps came with no time between them, so only the first added a topping: 41 and 1 make
  // 42.
  EXPECT_EQ(step->toppingCount, 42);
}

TEST_F(Decorating, ThumbnailsAreHitWhereTheyAreSeenAfterScrolling) {
  open();
  openStrip(0);
  strip(step, 0)->setContentOffset({-600, 0});
  // Thumbnail 5 stood at x 675; now it is seen at 75, where thumbnail 1 was.
  tap(75, 55);
  advance(kPulse);
  ASSERT_NE(topping(1), nullptr);
  EXPECT_EQ(topping(1)->getTexture(), picture("Choclet_Use_5.png"));
  // Between two thumbnails there is nothing to hit.
  tap(150, 55);
  // Seen x 150 is x 750 on the scrolled strip, in the gap between thumbnail 5, which ends at 735,
  // and thumbnail 6, which begins at 765.
  EXPECT_EQ(step->toppingCount, 1);
}

TEST_F(Decorating, OnlyATouchShorterThanTenUnitsIsATap) {
  open();
  struct Case {
    float distance;
    bool presses;
  };
  // The limit itself is excluded: 9.9 is a tap and 10 is not.
  for (const Case& c : {Case{9.9f, true}, Case{10, false}, Case{40, false}}) {
    SCOPED_TRACE("distance " + std::to_string(c.distance));
    const Vec2 b{372, 857};  // whole units, so the distance is exact
    down(b.x, b.y);
    up(b.x, b.y - c.distance);
    EXPECT_EQ(isOpen(step->chocolateStrip), c.presses);
    advance(kPulse);
    if (isOpen(step->chocolateStrip)) openStrip(0);  // closed again for the next case
  }
  openStrip(0);
  Vec2 t = seen(0, 2);
  down(t.x, t.y);
  up(t.x, t.y + 10);
  EXPECT_EQ(step->toppingCount, 0);
}

TEST_F(Decorating, TheNextButtonShowsOnTheTapThatCompletesTheThreeKinds) {
  open();
  openStrip(0);
  for (int k = 1; k <= 10; ++k) tapThumb(0, k);
  EXPECT_FALSE(step->nextButton->isVisible()) << "ten chocolates are not enough";
  openStrip(2);
  tapThumb(2, 10);
  EXPECT_FALSE(step->nextButton->isVisible());
  openStrip(1);
  Vec2 p = seen(1, 9);
  // Tapped directly and not through tapThumb(), so the button is checked before any time passes.
  tap(p.x, p.y);
  EXPECT_TRUE(step->nextButton->isVisible());
  EXPECT_EQ(step->toppingCount, 12);
  EXPECT_EQ(topping(12)->getTexture(), picture("DryFruit_Use_9.png"));
  advance(kPulse);
  openStrip(1);  // closing the strip leaves the button shown
  EXPECT_TRUE(step->nextButton->isVisible());
  EXPECT_NEAR(step->nextButton->getPositionY(), 74.718, 0.001);
}

TEST_F(Decorating, ATouchPicksUpTheToppingAddedLastAndLeavesItWhereItIsLetGo) {
  open();
  openStrip(0);
  for (int k = 1; k <= 3; ++k) tapThumb(0, k);
  // All three are stacked on one spot and the newest is then moved away, which leaves topping 2 on
  // top of topping 1 under the finger.
  for (int n = 1; n <= 3; ++n) topping(n)->setPosition(300, 500);
  topping(3)->setPosition(700, 300);
  int before = clicks();
  down(301, 505);
  EXPECT_EQ(step->draggedSprite, topping(2));
  EXPECT_EQ(clicks() - before, 2) << "a click for every topping under the finger";
  move(100, 950);  // far outside the bowl
  up(100, 950);
  EXPECT_EQ(step->draggedSprite, nullptr);
  // The topping was grabbed at (301, 505), slightly off its own position, and still ends exactly
  // where the finger lifts, so the grab offset is not kept.
  EXPECT_EQ(topping(2)->getPosition(), Vec2(100, 950));
  EXPECT_EQ(topping(1)->getPosition(), Vec2(300, 500));
  // A short drag of a topping is no tap: the button under it stays as it is.
  topping(1)->setPosition(kButtons[1]);
  down(kButtons[1].x, kButtons[1].y);
  up(kButtons[1].x, kButtons[1].y);
  // The topping lying over the button takes the touch, although a touch without movement would
  // otherwise count as a tap.
  EXPECT_FALSE(isOpen(step->dryFruitStrip));
  EXPECT_TRUE(isOpen(step->chocolateStrip));
}

TEST_F(Decorating, NextWritesThePictureWithTheToppingsAndLeavesOneSecondLater) {
  writeStepSixPicture();
  open();
  for (int kind : {0, 1, 2}) {
    openStrip(kind);
    tapThumb(kind, 1);
  }
  // One topping dragged off the bowl: it is captured wherever it is.
  topping(1)->setPosition(600, 300);
  ASSERT_TRUE(step->nextButton->isVisible());
  // The last strip is still open, so the button is at its raised place. The second tap must change
  // nothing, since input is off after the first.
  tap(kRaisedNext.x, kRaisedNext.y);
  tap(kRaisedNext.x, kRaisedNext.y);
  EXPECT_EQ(step->nextTarget, 1);
  EXPECT_FALSE(inputOn());
  advance(1.0 / 60);

  PixelData saved;
  ASSERT_TRUE(readPng(picturePath(), saved));
  ASSERT_EQ(saved.width, 768);
  ASSERT_EQ(saved.height, 1024);
  EXPECT_EQ(saved.pixels[(1024 - 40) * 768 + 40], kRed) << "the step-6 scoops are kept";
  EXPECT_EQ(saved.pixels[50 * 768 + 700] >> 24, 0u) << "the bowl and the buttons are not captured";
  for (int n = 1; n <= 3; ++n) {
    Rect box = topping(n)->getBoundingBox();
    int covered = 0;
    // Walks the topping's box in design units and flips each row, because the saved picture starts
    // at the top. A quarter of the box is enough, as a topping need not fill its rectangle.
    for (int y = static_cast<int>(box.minY()); y < static_cast<int>(box.maxY()); ++y)
      for (int x = static_cast<int>(box.minX()); x < static_cast<int>(box.maxX()); ++x)
        covered += (saved.pixels[(1023 - y) * 768 + x] >> 24) != 0;
    EXPECT_GT(covered, box.size.width * box.size.height / 4) << "topping " << n;
  }
  // The next load by the same path reads the new picture, not the one cached at creation.
  Rect box = topping(1)->getBoundingBox();
  Texture* reread = picture(picturePath());
  ASSERT_NE(reread, nullptr);
  EXPECT_NE(reread->pixel(static_cast<int>(box.midX()), 1023 - static_cast<int>(box.midY())) >> 24, 0u);

  // Together with the frame above this is about 0.97 s after the press. The next 0.1 s passes the
  // one-second mark.
  advance(0.95);
  EXPECT_EQ(count("scene PlayArea_8"), 0);
  advance(0.1);
  EXPECT_EQ(count("scene PlayArea_8 move-in-from-right 0.50"), 1);
  // Outlasts the 0.5 s transition, after which the new screen is in place and input is back on.
  advance(0.6);
  EXPECT_EQ(screenName(), "PlayArea_8");
  EXPECT_TRUE(inputOn());
}

}  // namespace
