#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "steps/cook/PlayArea_4.h"
#include "steps/serve/PlayArea_6.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

const Vec2 kContainer{545.733948f, 596.860596f};
const Vec2 kNext{610.63f, 74.72f};
const Vec2 kOffScreen{1e9f, 1e9f};

class Mould : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
  }
  PlayArea_4* open(int level = 2) {
    current_level = level;
    Engine::get().replaceScene(PlayArea_4::scene());
    advance(1.0 / 60);
    step = layer<PlayArea_4>();
    return step;
  }
  static int clicks() {
    const auto& calls = AudioEngine::get().recordedCalls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
      return c.rfind("effect play Button_Click.mp3", 0) == 0;
    }));
  }
  // Everything the player could move, to see that nothing did.
  std::vector<Vec2> positions() const {
    return {step->mouldSprite->getPosition(), step->mouldFilling->getPosition(), step->baseContainer->getPosition(),
            step->pourStream->getPosition(), step->nextButton->getPosition()};
  }

  PlayArea_4* step = nullptr;
};

TEST_F(Mould, TheLayoutAndTheContainersArrival) {
  open();
  EXPECT_EQ(step->instructionLabel->getString(), "Tap on juice container to pour the ingredient to the mold");
  EXPECT_EQ(step->instructionBanner->getLocalZOrder(), 50);
  EXPECT_NEAR(step->mouldSprite->getPositionX(), 384, 1e-3);
  EXPECT_NEAR(step->mouldSprite->getPositionY(), 240.43, 1e-3);

  // The filling belongs to the mould: half wide and flat, standing on its bottom edge.
  Sprite* filling = step->mouldFilling;
  EXPECT_EQ(filling->getParent(), step->mouldSprite);
  EXPECT_EQ(filling->getAnchorPoint(), Vec2(0.5f, 0));
  EXPECT_EQ(filling->getPosition(), Vec2(step->mouldSprite->getContentSize().width / 2, 100));
  EXPECT_EQ(filling->getScaleX(), 0.5f);
  EXPECT_EQ(filling->getScaleY(), 0);

  EXPECT_FALSE(step->pourStream->isVisible());
  EXPECT_FALSE(step->nextButton->isVisible());
  EXPECT_EQ(step->baseContainer->getTag(), PlayArea_4::kOffered) << "offered at once, while it is still away";

  // Parked right of the screen for 1 s, then sliding in over 0.5 s.
  struct Sample {
    double at;
    float x;
    bool moving;
  } samples[] = {{0.99, 1010, true}, {1.25, 777.867f, true}, {1.5, kContainer.x, false}};
  double clock = 1.0 / 60;
  for (const Sample& s : samples) {
    advance(s.at - clock);
    clock = s.at;
    SCOPED_TRACE("at " + std::to_string(s.at) + " s");
    EXPECT_NEAR(step->baseContainer->getPositionX(), s.x, 0.05);
    EXPECT_NEAR(step->baseContainer->getPositionY(), kContainer.y, 1e-3);
    EXPECT_EQ(step->baseContainer->getNumberOfRunningActions() > 0, s.moving);
  }
}

TEST_F(Mould, TouchesBeforeThePourAndDragsDoNothing) {
  open();
  std::vector<Vec2> before = positions();
  // The container's box while it slides in; the place of the hidden next button; a drag across the screen.
  advance(1.25);
  tap(700, kContainer.y);
  tap(kNext.x, kNext.y);
  down(100, 900);
  move(400, 500);
  move(700, 100);
  up(700, 100);
  EXPECT_EQ(step->baseContainer->getTag(), PlayArea_4::kOffered);
  EXPECT_EQ(clicks(), 0);
  EXPECT_EQ(step->nextTarget, 0);
  EXPECT_EQ(step->draggedSprite, nullptr);
  advance(0.5);
  std::vector<Vec2> after = positions();
  after[2] = before[2];  // the container has arrived on its own
  EXPECT_EQ(after, before);

  // Once idle the same container is poured.
  tap(kContainer.x, kContainer.y);
  EXPECT_EQ(step->baseContainer->getTag(), PlayArea_4::kUsed);
}

TEST_F(Mould, ThePourAndItsTwoSecondsToTheNextButton) {
  open();
  advance(1.5);
  tap(kContainer.x, kContainer.y);
  EXPECT_EQ(clicks(), 1);
  EXPECT_EQ(step->baseContainer->getTag(), PlayArea_4::kUsed);
  EXPECT_TRUE(inputOn()) << "a delayed switch-on leaves input on";

  advance(0.3);
  tap(kContainer.x, kContainer.y);  // tilting: no second pour
  EXPECT_EQ(clicks(), 1);
  advance(0.2);
  EXPECT_NEAR(step->baseContainer->getRotation(), -20, 1e-3) << "tilted towards the mould";
  EXPECT_EQ(step->instructionBanner->getOpacity(), 0);
  EXPECT_EQ(step->instructionLabel->getOpacity(), 0);

  // The stream shows its six frames while the base rises and widens from the bottom.
  for (int frame = 1; frame <= 6; ++frame) {
    advance(0.1);
    double t = 0.2 * frame - 0.1;  // into the pour
    SCOPED_TRACE("frame " + std::to_string(frame));
    EXPECT_TRUE(step->pourStream->isVisible());
    EXPECT_EQ(step->pourStream->getTexture(),
              TextureCache::get().addImage("mango_ani_4_" + std::to_string(frame) + ".png"));
    EXPECT_NEAR(step->mouldFilling->getScaleX(), 0.5 + 0.5 * t / 1.2, 1e-3);
    EXPECT_NEAR(step->mouldFilling->getScaleY(), t / 1.2, 1e-3);
    EXPECT_EQ(step->mouldFilling->getPosition(), Vec2(150, 100)) << "anchored at its bottom edge";
    advance(0.1);
  }
  // 1.7 s after the tap: the container and the stream have left, the base is full.
  for (Sprite* gone : {step->baseContainer, step->pourStream}) {
    EXPECT_FALSE(gone->isVisible());
    EXPECT_EQ(gone->getPosition(), kOffScreen);
  }
  EXPECT_EQ(step->mouldFilling->getScaleX(), 1);
  EXPECT_EQ(step->mouldFilling->getScaleY(), 1);
  tap(kContainer.x, kContainer.y);
  tap(kNext.x, kNext.y);  // not shown yet
  EXPECT_EQ(clicks(), 1);
  EXPECT_EQ(step->nextTarget, 0);

  advance(0.29);
  EXPECT_FALSE(step->nextButton->isVisible());
  advance(0.02);
  EXPECT_TRUE(step->nextButton->isVisible());
  advance(3);
  EXPECT_EQ(step->instructionBanner->getOpacity(), 0) << "the banner stays faded";
  EXPECT_EQ(step->mouldFilling->getScaleY(), 1);

  tap(kNext.x, kNext.y);
  EXPECT_EQ(step->nextTarget, 1);
  EXPECT_FALSE(inputOn());
  advance(0.51);
  EXPECT_EQ(count("scene PlayArea_5 move-in-from-right 0.50"), 1);
}

TEST_F(Mould, EveryFlavourPoursItsOwnBase) {
  const char* names[] = {"strawberry", "mango", "orange", "kiwi", "chocolate"};
  for (int level = 1; level <= 5; ++level) {
    open(level);
    SCOPED_TRACE(names[level - 1]);
    std::string name = names[level - 1];
    EXPECT_EQ(step->mouldFilling->getTexture(), TextureCache::get().addImage(name + "_4.png"));
    EXPECT_EQ(step->baseContainer->getTexture(), TextureCache::get().addImage(name + "_4_container.png"));
    EXPECT_EQ(step->instructionBanner->getTexture(), TextureCache::get().addImage(name + "_textbg.png"));
    EXPECT_NE(step->pourStream->getTexture(), nullptr);
  }
}

// The step is done when its next button shows, however it shows; the bowl step,
// whose button is there from the start, is never "done" that way.
TEST_F(Mould, TheNextButtonArrivesWithAJingleOnce) {
  auto jingles = [] {
    const auto& calls = AudioEngine::get().recordedCalls();
    return std::count(calls.begin(), calls.end(), std::string("effect play sfx/jingle.mp3"));
  };
  open();
  advance(1.6);
  tap(kContainer.x, kContainer.y);
  advance(2.2);
  EXPECT_TRUE(step->nextButton->isVisible());
  EXPECT_EQ(jingles(), 0) << "a moment after the button, not with it";
  advance(0.1);
  EXPECT_EQ(jingles(), 1);
  advance(3);
  EXPECT_EQ(jingles(), 1);

  Engine::get().replaceScene(PlayArea_6::scene());
  advance(5);
  EXPECT_EQ(jingles(), 1);
}

}  // namespace
