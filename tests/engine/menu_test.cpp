// Menus of image buttons: which touches a button claims, when it activates, what
// the screen underneath still hears, and which picture shows while it is pressed.
#include "engine/nodes/Menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Compositor.h"
#include "engine/render/Png.h"
#include "engine/render/TextureCache.h"
#include "engine/system/Files.h"
#include "support/FolderFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class MenuTest : public testing_support::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    writeSolid("normal.png", 100, 60, {255, 0, 0, 255});
    writeSolid("pressed.png", 100, 60, {0, 0, 255, 255});

    scene = runScene();
    // The screen's own listener, as the game's screens have one.
    Node* screen = Node::create();
    scene->addChild(screen);
    auto* l = TouchAllAtOnceListener::create();
    l->onTouchesBegan = [this](const TouchList&) { screenHeard.push_back("began"); };
    l->onTouchesMoved = [this](const TouchList&) { screenHeard.push_back("moved"); };
    l->onTouchesEnded = [this](const TouchList&) { screenHeard.push_back("ended"); };
    Engine::get().eventDispatcher().addEventListenerWithSceneGraphPriority(l, screen);

    // A one-button menu, the button at the menu's origin: its box is x 250..350, y 370..430.
    button = MenuImageButton::create("normal.png", "pressed.png", [this](MenuImageButton* b) {
      EXPECT_EQ(b, button);
      ++activations;
    });
    menu = Menu::create(button);
    menu->setPosition(300, 400);
    scene->addChild(menu, 10);
    // One frame, so that only the scene graph holds the nodes, as in the game.
    advance(1.0 / 60);
  }

  // The colour drawn at a point of the design space, from the whole scene.
  uint32_t colourAt(float x, float y) {
    Texture* canvas = Texture::create(768, 1024);
    Compositor(canvas).drawTree(scene);
    return canvas->pixel(static_cast<int>(x), 1023 - static_cast<int>(y)) & 0xffffff;
  }

  Scene* scene = nullptr;
  Menu* menu = nullptr;
  MenuImageButton* button = nullptr;
  int activations = 0;
  std::vector<std::string> screenHeard;
};

using Heard = std::vector<std::string>;

TEST_F(MenuTest, OnlyATouchThatBeganAndEndedOnTheButtonActivatesIt) {
  struct Case {
    const char* name;
    Vec2 from, to;
    int activations;
    Heard screenHeard;  // a claimed touch is swallowed whole
  };
  const Vec2 on{300, 400}, edge{349, 371}, off{500, 400}, justOff{352, 400};
  const Case cases[] = {
      {"began on, ended on", on, edge, 1, {}},
      {"began on, ended off", on, justOff, 0, {}},
      {"began off, ended on", off, on, 0, {"began", "moved", "ended"}},
      {"began off, ended off", off, off, 0, {"began", "moved", "ended"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    activations = 0;
    screenHeard.clear();
    down(c.from.x, c.from.y);
    move(c.to.x, c.to.y);
    EXPECT_EQ(activations, 0) << "nothing happens before the finger lifts";
    up(c.to.x, c.to.y);
    EXPECT_EQ(activations, c.activations);
    EXPECT_EQ(screenHeard, c.screenHeard);
    EXPECT_FALSE(button->isSelected());
  }

  // Leaving the button and coming back before lifting still counts.
  activations = 0;
  down(300, 400);
  move(600, 400);
  EXPECT_FALSE(button->isSelected());
  move(310, 410);
  EXPECT_TRUE(button->isSelected());
  up(310, 410);
  EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, ADisabledHiddenOrShrunkButtonLetsTheTouchThroughToTheScreen) {
  struct Case {
    const char* name;
    void (*spoil)(Menu*, MenuImageButton*);
    void (*mend)(Menu*, MenuImageButton*);
  };
  const Case cases[] = {
      {"disabled", [](Menu*, MenuImageButton* b) { b->setEnabled(false); },
       [](Menu*, MenuImageButton* b) { b->setEnabled(true); }},
      {"button hidden", [](Menu*, MenuImageButton* b) { b->setVisible(false); },
       [](Menu*, MenuImageButton* b) { b->setVisible(true); }},
      {"menu hidden", [](Menu* m, MenuImageButton*) { m->setVisible(false); },
       [](Menu* m, MenuImageButton*) { m->setVisible(true); }},
      {"menu scaled to nothing", [](Menu* m, MenuImageButton*) { m->setScale(0); },
       [](Menu* m, MenuImageButton*) { m->setScale(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    activations = 0;
    screenHeard.clear();
    c.spoil(menu, button);
    tap(300, 400);
    EXPECT_EQ(activations, 0);
    EXPECT_EQ(screenHeard, (Heard{"began", "ended"}));
    c.mend(menu, button);
    tap(300, 400);
    EXPECT_EQ(activations, 1) << "and works again once mended";
  }

  // Disabled while held: lifting on it does nothing.
  activations = 0;
  down(300, 400);
  button->setEnabled(false);
  up(300, 400);
  EXPECT_EQ(activations, 0);
}

TEST_F(MenuTest, TheSelectedPictureShowsWhileTheFingerIsOnTheButton) {
  EXPECT_EQ(colourAt(300, 400), 0xff0000u);
  down(300, 400);
  EXPECT_EQ(colourAt(300, 400), 0x0000ffu);
  move(320, 420);
  EXPECT_EQ(colourAt(300, 400), 0x0000ffu);
  move(100, 100);
  EXPECT_EQ(colourAt(300, 400), 0xff0000u) << "the finger slid off";
  up(100, 100);
  down(300, 400);
  up(300, 400);
  EXPECT_EQ(colourAt(300, 400), 0xff0000u) << "and back to normal once lifted";
  EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, ButtonsAreHitInTheirParentsSpaceTopMostFirst) {
  // A scaled menu with a second, scaled button that overlaps the first and is drawn above it.
  std::vector<std::string> pressed;
  auto* other = MenuImageButton::create("normal.png", "normal.png", [&](MenuImageButton*) { pressed.push_back("b"); });
  button->setCallback([&](MenuImageButton*) { pressed.push_back("a"); });
  other->setPosition(60, 0);
  other->setScale(0.5f);
  menu->addChild(other, 1);
  menu->setScale(2);  // on the screen: the first x 200..400, y 340..460; the second x 370..470, y 370..430
  for (auto [x, y, who] : {std::tuple{380.f, 400.f, "b"},
                           {465.f, 425.f, "b"},
                           {475.f, 400.f, ""},
                           {360.f, 400.f, "a"},
                           {210.f, 340.f, "a"},
                           {190.f, 400.f, ""}}) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    pressed.clear();
    tap(x, y);
    EXPECT_EQ(pressed, who[0] ? std::vector<std::string>{who} : std::vector<std::string>{});
  }
}

TEST_F(MenuTest, ASecondFingerCannotStealAHeldButton) {
  down(300, 400, 1);
  down(310, 400, 2);
  EXPECT_EQ(screenHeard, (Heard{"began"})) << "the second finger is the screen's";
  up(310, 400, 2);
  EXPECT_EQ(activations, 0);
  up(300, 400, 1);
  EXPECT_EQ(activations, 1);
}

TEST_F(MenuTest, ACallbackMayRemoveTheMenuOrLeaveTheScene) {
  button->setCallback([this](MenuImageButton*) {
    ++activations;
    menu->removeFromParent();
  });
  tap(300, 400);
  EXPECT_EQ(activations, 1);
  advance(0.1);
  tap(300, 400);
  EXPECT_EQ(activations, 1) << "a removed menu hears nothing";
  EXPECT_EQ(screenHeard, (Heard{"began", "ended"}));
}

TEST_F(MenuTest, AMenuThatLeftWhileHeldWorksWhenItComesBack) {
  menu->retain();
  down(300, 400);
  menu->removeFromParent(false);
  EXPECT_FALSE(button->isSelected());
  up(300, 400);
  scene->addChild(menu);
  menu->release();
  tap(300, 400);
  EXPECT_EQ(activations, 1);
  screenHeard.clear();
  down(500, 400);
  move(510, 400);
  up(510, 400);
  EXPECT_EQ(screenHeard, (Heard{"began", "moved", "ended"})) << "the same finger, unclaimed, is the screen's";
}

TEST_F(MenuTest, MissingPicturesGiveAnEmptyButtonThatClaimsNothing) {
  logLines.clear();
  auto* empty =
      MenuImageButton::create("nothing.png", "nothing-either.png", [this](MenuImageButton*) { ++activations; });
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(logLines.empty());
  EXPECT_EQ(empty->getContentSize(), Size(0, 0));
  Menu* m = Menu::create(std::vector<MenuImageButton*>{empty});
  m->setPosition(600, 800);
  scene->addChild(m, 20);
  tap(600, 800);
  EXPECT_EQ(activations, 0);
  EXPECT_EQ(screenHeard, (Heard{"began", "ended"}));
  EXPECT_EQ(colourAt(600, 800), 0u) << "and draws nothing";

  // Only the selected picture missing: pressing shows the normal one.
  auto* half = MenuImageButton::create("normal.png", "gone.png", nullptr);
  Menu* m2 = Menu::create(half);
  m2->setPosition(100, 100);
  scene->addChild(m2);
  down(100, 100);
  EXPECT_EQ(colourAt(100, 100), 0xff0000u);
  up(100, 100);
}

}  // namespace
