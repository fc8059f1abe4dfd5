#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/render/TextureCache.h"
#include "steps/cook/PlayArea_5.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

const Vec2 kNext{610.63f, 74.72f};

class Freezing : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
  }
  // The clock starts with the scene: the test's first frame is the scene's first.
  PlayArea_5* open(int level = 2) {
    current_level = level;
    Scene* scene = PlayArea_5::scene();
    step = static_cast<PlayArea_5*>(scene->getChildren().front());
    Engine::get().replaceScene(scene);
    return step;
  }
  static std::string twoDigits(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
  }

  PlayArea_5* step = nullptr;
};

TEST_F(Freezing, TheMouldStandsInTheFridgeUnderAnInvisibleBanner) {
  open();
  EXPECT_EQ(step->countdownValue, 30);
  EXPECT_EQ(step->instructionLabel->getString(), "30");
  EXPECT_EQ(step->instructionLabel->getColor(), (Color3B{255, 0, 0}));
  EXPECT_EQ(step->instructionBanner->getOpacity(), 0);
  EXPECT_EQ(step->instructionLabel->getOpacity(), 255) << "the number is seen on its own";
  EXPECT_NEAR(step->instructionBanner->getPositionX(), 390.988, 1e-3);
  EXPECT_NEAR(step->instructionBanner->getPositionY(), 755.6, 1e-3);

  // Back of the fridge, the mould, the front of the fridge: in drawing order, all at z-order 0.
  const auto& children = step->getChildren();
  auto order = [&](Node* n) { return std::find(children.begin(), children.end(), n) - children.begin(); };
  EXPECT_LT(order(step->backgroundSprite), order(step->fridgeBack));
  EXPECT_LT(order(step->fridgeBack), order(step->mouldSprite));
  EXPECT_LT(order(step->mouldSprite), order(step->fridgeFront));
  for (Sprite* s : {step->fridgeBack, step->mouldSprite, step->fridgeFront}) {
    EXPECT_EQ(s->getLocalZOrder(), 0);
    EXPECT_EQ(s->getTag(), 1);
  }
  EXPECT_NEAR(step->mouldSprite->getPositionX(), 388.991, 1e-3);
  EXPECT_NEAR(step->mouldSprite->getPositionY(), 549.938, 1e-3);

  // The filling as the mould step left it: full size on its bottom edge.
  Sprite* filling = step->mouldFilling;
  EXPECT_EQ(filling->getParent(), step->mouldSprite);
  EXPECT_EQ(filling->getAnchorPoint(), Vec2(0.5f, 0));
  EXPECT_EQ(filling->getPosition(), Vec2(step->mouldSprite->getContentSize().width / 2, 100));
  EXPECT_EQ(filling->getScaleX(), 1);
  EXPECT_EQ(filling->getScaleY(), 1);
  EXPECT_EQ(filling->getTexture(), TextureCache::get().addImage("mango_4.png"));
  EXPECT_FALSE(step->nextButton->isVisible());
}

TEST_F(Freezing, CountsDownInTwoDigitsEveryPointThreeSecondsAndStopsAtZero) {
  open();
  // The first tick comes 0.3 s after the timer starts, not at once.
  advance(0.29);
  EXPECT_EQ(step->instructionLabel->getString(), "30");
  double clock = 0.29;
  for (int left = 29; left >= 0; --left) {
    double tick = 0.3 * (30 - left);
    advance(tick + 0.01 - clock);
    clock = tick + 0.01;
    SCOPED_TRACE("tick to " + std::to_string(left));
    EXPECT_EQ(step->countdownValue, left);
    EXPECT_EQ(step->instructionLabel->getString(), twoDigits(left));
    EXPECT_EQ(step->nextButton->isVisible(), left == 0);
    if (left > 0) {
      tap(kNext.x, kNext.y);  // where the next button will be
      EXPECT_EQ(step->nextTarget, 0);
    }
  }
  EXPECT_EQ(step->nextButton->getTag(), 1);
  EXPECT_FALSE(step->isScheduled(&PlayArea_5::timer_start));
  advance(3);
  EXPECT_EQ(step->countdownValue, 0);
  EXPECT_EQ(step->instructionLabel->getString(), "00");

  tap(kNext.x, kNext.y);
  EXPECT_EQ(step->nextTarget, 1);
  EXPECT_FALSE(inputOn());
  advance(0.51);
  EXPECT_EQ(count("scene PlayArea_6 move-in-from-right 0.50"), 1);
}

TEST_F(Freezing, ALongFrameNeverCountsBelowZero) {
  open();
  advance(20, {20});
  EXPECT_EQ(step->countdownValue, 0);
  EXPECT_EQ(step->instructionLabel->getString(), "00");
  EXPECT_TRUE(step->nextButton->isVisible());
}

TEST_F(Freezing, TheCountWaitsForTheSceneToRun) {
  // Built now but entered only when the transition to it begins.
  Scene* scene = PlayArea_5::scene();
  scene->retain();
  auto* frozen = static_cast<PlayArea_5*>(scene->getChildren().front());
  advance(2);
  EXPECT_EQ(frozen->countdownValue, 30);
  Engine::get().replaceScene(scene);
  scene->release();
  advance(0.31);
  EXPECT_EQ(frozen->countdownValue, 29);
}

}  // namespace
