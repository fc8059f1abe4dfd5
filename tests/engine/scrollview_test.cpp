// Scroll views: where drags and flicks leave the content, which touches the
// strip takes (and that the screen still hears them), and that nothing is drawn
// outside its window or while it is closed.
#include "engine/nodes/ScrollView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Compositor.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60;

class ScrollViewTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene = runScene();
    // The screen's own listener, as the game reads taps itself.
    Node* screen = Node::create();
    scene->addChild(screen);
    auto* l = TouchAllAtOnceListener::create();
    l->onTouchesBegan = [this](const TouchList&) { screenHeard.push_back("began"); };
    l->onTouchesEnded = [this](const TouchList&) { screenHeard.push_back("ended"); };
    Engine::get().eventDispatcher().addEventListenerWithSceneGraphPriority(l, screen);

    // A strip along the bottom of the window, its content 2000 wide: offsets run over [-1232, 0].
    strip = ScrollView::create({768, 120});
    strip->setInnerSize({2000, 120});
    scene->addChild(strip, 5);
  }

  // A finger from x1 to x2 at height y in `steps` moves, one a frame; it rests
  // `hold` seconds before lifting (a rest of 0.1 s or more ends any flick).
  void drag(float x1, float x2, float y, int steps, double hold, float y2 = -1) {
    if (y2 < 0) y2 = y;
    down(x1, y);
    for (int i = 1; i <= steps; ++i) {
      advance(kFrame);
      move(x1 + (x2 - x1) * i / steps, y + (y2 - y) * i / steps);
    }
    advance(hold);
    up(x2, y2);
  }
  float offset() const { return strip->getContentOffset().x; }

  Texture* drawScene() {
    Texture* canvas = Texture::create(768, 1024);
    Compositor(canvas).drawTree(scene);
    return canvas;
  }
  static int alphaAt(const Texture& t, int x, int yUp) {
    return static_cast<int>(t.pixel(x, t.height() - 1 - yUp) >> 24);
  }

  Scene* scene = nullptr;
  ScrollView* strip = nullptr;
  std::vector<std::string> screenHeard;
};

TEST_F(ScrollViewTest, DragsMoveTheContentWithinItsEnds) {
  struct Case {
    const char* name;
    float from, to;
    float offset;  // after the drag
  };
  // Each drag starts where the previous one left the content.
  const Case cases[] = {
      {"left by 300", 600, 300, -300},
      {"right by 100", 300, 400, -200},
      {"right past the left end", 100, 700, 0},
      {"left by 750", 760, 10, -750},
      {"left past the right end", 760, 10, -1232},
      {"further left stays at the end", 700, 100, -1232},
      {"back right", 100, 332, -1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drag(c.from, c.to, 60, 10, 0.2);
    EXPECT_NEAR(offset(), c.offset, 0.01);
    EXPECT_EQ(strip->getContentOffset().y, 0) << "vertical movement is ignored";
    EXPECT_FALSE(strip->isGliding()) << "a finger that rested before lifting does not flick";
  }

  // Up and down is ignored: only the sideways part scrolls.
  drag(400, 300, 20, 10, 0.2, 110);
  EXPECT_NEAR(offset(), -1100, 0.01);

  // The game's hit test: a point in the strip's space minus the offset is the content point under it.
  Vec2 p = strip->convertToNodeSpace({250, 60});
  Vec2 inContent = strip->container()->convertToNodeSpace({250, 60});
  EXPECT_FLOAT_EQ(p.x - strip->getContentOffset().x, inContent.x);
}

TEST_F(ScrollViewTest, ContentNarrowerThanTheWindowDoesNotScroll) {
  strip->setInnerSize({500, 120});
  drag(600, 100, 60, 10, 0.2);
  EXPECT_EQ(offset(), 0);
  strip->setContentOffset({-100, 30});
  EXPECT_EQ(strip->getContentOffset(), Vec2(0, 0));

  // Shrinking the content clamps an offset that no longer fits.
  strip->setInnerSize({2000, 120});
  strip->setContentOffset({-1200, 0});
  strip->setInnerSize({1000, 120});
  EXPECT_FLOAT_EQ(offset(), -232);
}

TEST_F(ScrollViewTest, AFlickGlidesOnAndSlowsToAStop) {
  // 300 units in 0.1 s, lifted at once: 3000 units a second.
  drag(600, 300, 60, 6, 0);
  EXPECT_FLOAT_EQ(offset(), -300);
  ASSERT_TRUE(strip->isGliding());
  EXPECT_NEAR(strip->glideVelocity(), -3000, 1);
  advance(kFrame);
  float firstStep = offset() + 300;
  EXPECT_NEAR(firstStep,
              -3000 * ScrollView::kGlideTimeConstant * (1 - std::exp(-kFrame / ScrollView::kGlideTimeConstant)), 0.01);
  advance(3);
  EXPECT_FALSE(strip->isGliding());
  // The glide covers time constant x (start speed - end speed), the end speed just under the stop speed.
  float glided = -300 - offset();
  EXPECT_GT(glided, ScrollView::kGlideTimeConstant * (3000 - ScrollView::kGlideStopSpeed));
  EXPECT_LT(glided, ScrollView::kGlideTimeConstant * (3000 - 0.9f * ScrollView::kGlideStopSpeed));
  float settled = offset();
  advance(1);
  EXPECT_EQ(offset(), settled);

  // Uneven frames glide as far.
  strip->setContentOffset({0, 0});
  drag(600, 300, 60, 6, 0);
  advance(3, {0.05, kFrame, 0.002, 0.03});
  EXPECT_NEAR(offset(), settled, 0.5);

  // A flick stops at the end it reaches.
  strip->setContentOffset({-700, 0});
  drag(600, 300, 60, 6, 0);
  ASSERT_TRUE(strip->isGliding());
  advance(0.5);
  EXPECT_FLOAT_EQ(offset(), -1232);
  EXPECT_FALSE(strip->isGliding());

  // A finger on a gliding strip catches it.
  strip->setContentOffset({0, 0});
  drag(300, 600, 60, 6, 0);
  EXPECT_FALSE(strip->isGliding()) << "a flick into the end the strip stands at goes nowhere";
  strip->setContentOffset({-1232, 0});
  drag(300, 600, 60, 6, 0);
  ASSERT_TRUE(strip->isGliding());
  advance(kFrame * 2);
  down(400, 60);
  EXPECT_FALSE(strip->isGliding());
  float caught = offset();
  advance(0.5);
  EXPECT_EQ(offset(), caught);
  up(400, 60);

  // The glide freezes with the loop.
  drag(600, 300, 60, 6, 0);
  ASSERT_TRUE(strip->isGliding());
  float before = offset();
  Engine::get().stopAnimation();
  advance(1);
  Engine::get().startAnimation();
  EXPECT_EQ(offset(), before);
  EXPECT_TRUE(strip->isGliding());
}

TEST_F(ScrollViewTest, TheScreenHearsEveryTouchAndATapDoesNotScroll) {
  strip->setContentOffset({-400, 0});
  tap(300, 60);
  EXPECT_FLOAT_EQ(offset(), -400);
  EXPECT_FALSE(strip->isGliding());
  EXPECT_EQ(screenHeard, (std::vector<std::string>{"began", "ended"}));

  screenHeard.clear();
  drag(600, 300, 60, 6, 0);
  EXPECT_LT(offset(), -400);
  EXPECT_EQ(screenHeard, (std::vector<std::string>{"began", "ended"})) << "a drag is not swallowed";

  // A touch above the window does not scroll.
  strip->setContentOffset({-400, 0});
  drag(600, 300, 400, 6, 0.2);
  EXPECT_FLOAT_EQ(offset(), -400);
}

TEST_F(ScrollViewTest, AClosedStripTakesNoTouchAndDrawsNothing) {
  auto* red =
      Sprite::createWithTexture(Texture::createWithPixels(2000, 120, std::vector<uint32_t>(2000 * 120, 0xffff0000u)));
  red->setAnchorPoint({0, 0});
  strip->addContent(red);
  struct Case {
    const char* name;
    void (*close)(ScrollView*);
  };
  const Case cases[] = {
      {"scale 0", [](ScrollView* s) { s->setScale(0); }},
      {"scale 0 on one axis", [](ScrollView* s) { s->setScaleY(0); }},
      {"hidden", [](ScrollView* s) { s->setVisible(false); }},
      {"parent scaled to nothing", [](ScrollView* s) { s->getParent()->setScale(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    strip->setContentOffset({-400, 0});
    c.close(strip);
    drag(600, 300, 60, 6, 0);
    EXPECT_FLOAT_EQ(offset(), -400);
    EXPECT_FALSE(strip->isDragging());
    EXPECT_EQ(alphaAt(*drawScene(), 100, 60), 0);
    strip->setScale(1);
    strip->setVisible(true);
    strip->getParent()->setScale(1);
    EXPECT_EQ(alphaAt(*drawScene(), 100, 60), 255) << "open again, it shows";
  }

  // Closed under a dragging finger, the strip stays where it was closed.
  strip->setContentOffset({-400, 0});
  down(600, 60);
  advance(kFrame);
  move(550, 60);
  strip->setScale(0);
  advance(kFrame);
  move(300, 60);
  up(300, 60);
  strip->setScale(1);
  EXPECT_NEAR(offset(), -450, 0.01);
  EXPECT_FALSE(strip->isGliding());
}

TEST_F(ScrollViewTest, ContentIsClippedToTheWindow) {
  // A 300 x 100 window at (100, 200) onto a red strip of 1000 x 100 and a tall blue child.
  strip->setPosition(100, 200);
  strip->setContentSize({300, 100});
  strip->setInnerSize({1000, 100});
  auto* red =
      Sprite::createWithTexture(Texture::createWithPixels(1000, 100, std::vector<uint32_t>(1000 * 100, 0xffff0000u)));
  red->setAnchorPoint({0, 0});
  strip->addContent(red);
  auto* blue =
      Sprite::createWithTexture(Texture::createWithPixels(50, 400, std::vector<uint32_t>(50 * 400, 0xff0000ffu)));
  blue->setPosition(500, 50);
  strip->addContent(blue);

  for (float x : {0.0f, -250.0f, -700.0f}) {
    SCOPED_TRACE(x);
    strip->setContentOffset({x, 0});
    Texture* canvas = drawScene();
    int x0 = canvas->width(), y0 = canvas->height(), x1 = -1, y1 = -1;
    for (int y = 0; y < canvas->height(); ++y)
      for (int px = 0; px < canvas->width(); ++px)
        if (canvas->pixel(px, y) >> 24) {
          x0 = std::min(x0, px), x1 = std::max(x1, px);
          y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    EXPECT_EQ(x0, 100);
    EXPECT_EQ(x1, 399);
    EXPECT_EQ(1023 - y1, 200);
    EXPECT_EQ(1023 - y0, 299);
  }
  // The blue child shows where the offset puts it: content x 500 at window x 500 - 250.
  strip->setContentOffset({-250, 0});
  EXPECT_EQ(drawScene()->pixel(100 + 250, 1023 - 250) & 0xffffff, 0x0000ffu);
}

}  // namespace
