#include "menus/LevelScreen.h"

#include <cstdio>

#include "app/GameState.h"
#include "app/Screen.h"
#include "engine/actions/Action.h"
#include "engine/app/Transition.h"
#include "engine/audio/AudioEngine.h"
#include "engine/system/Log.h"
#include "host/DemoClass.h"
#include "menus/MainScreen.h"
#include "steps/prep/PlayArea_1.h"

using namespace engine;

namespace {
// Two columns of two, flavour 5 centred underneath.
constexpr Vec2 kTilePositions[6] = {
    {0, 0},
    {194.311142f, 802.522827f},
    {536.748718f, 802.522827f},
    {194.311142f, 526.975403f},
    {536.748718f, 526.975403f},
    {384, 246.436203f},
};
}  // namespace

LevelScreen* LevelScreen::create() { return screen::create<LevelScreen>(); }
Scene* LevelScreen::scene() { return screen::sceneWith<LevelScreen>(); }
LevelScreen::~LevelScreen() = default;

bool LevelScreen::init() {
  if (!Layer::init()) return false;
  DemoClass::Show_Intertitial_Ad();

  screen::listen(this);

  background = Sprite::create("Level_BG.png");
  background->setPosition(screen::at(384, 512));
  background->setScale(screen::axisX(), screen::axisY());
  addChild(background, 0);

  homeButton = MenuImageButton::create("home_button.png", "home_button.png", [this](MenuImageButton* b) { menuLevel(b); });
  homeButton->setScale(screen::win().width / 768.f);
  homeMenu = Menu::create(homeButton);
  homeMenu->setPosition(screen::at(80, 80));
  addChild(homeMenu, 50);

  for (int n = 1; n <= 5; ++n) {
    char name[32];
    std::snprintf(name, sizeof name, "Level_%d.png", n);
    flavourTiles[n] = Sprite::create(name);
    flavourTiles[n]->setScale(screen::uniform());
    addChild(flavourTiles[n], 0);
  }
  for (int n = 1; n <= 5; ++n) flavourTiles[n]->setPosition(screen::at(kTilePositions[n].x, kTilePositions[n].y));

  AudioEngine::get().preloadEffect("Button_Click.mp3");
  // Home is one tap away.
  MainScreen::pictures().preload();
  return true;
}

void LevelScreen::onTouchesBegan(const TouchList&) {}
void LevelScreen::onTouchesMoved(const TouchList&) {}

void LevelScreen::onTouchesEnded(const TouchList& touches) {
  Vec2 p = touches.front()->getLocation();
  for (int n = 1; n <= 5; ++n) {
    Sprite* tile = flavourTiles[n];
    if (!tile->getBoundingBox().containsPoint(p) || tile->getNumberOfRunningActions() != 0) continue;
    current_level = n;
    nextTarget = 2;
    PlayArea_1::pictures().preload();
    // A call pending from an earlier tap keeps its time.
    scheduleOnce(&LevelScreen::goToLevel, 0.4f);
    AudioEngine::get().playEffect("Button_Click.mp3");
    screen::pulse(tile);
    break;
  }
  debugLog("touch ended at x %.2f, y %.2f", p.x, p.y);
}

void LevelScreen::onKeyReleased(KeyCode code) {
  debugLog("Key with keycode %d released", static_cast<int>(code));
  if (code != KeyCode::Back) return;
  setToucheOff(0);
  homeButton->setEnabled(false);
  // A tile tapped just before would otherwise still open the first step, cutting the way home short.
  unschedule(&LevelScreen::goToLevel);
  nextTarget = 0;
  slideHome();
}

// The home button pulses by the window's height, the title's play button by its width.
void LevelScreen::menuLevel(MenuImageButton*) { screen::leaveByButton(this, homeButton, screen::win().height / 1024.f); }

void LevelScreen::goToLevel(float) {
  if (nextTarget == 1)
    slideHome();
  else if (nextTarget == 2)
    Engine::get().replaceScene(TransitionScene::create(TransitionKind::SlideInFromBottom, 0.5f, PlayArea_1::scene()));
}

void LevelScreen::slideHome() {
  Engine::get().replaceScene(TransitionScene::create(TransitionKind::SlideInFromTop, 0.5f, MainScreen::scene()));
}

void LevelScreen::setToucheOff(float delay) { screen::setToucheOff(this, delay); }
void LevelScreen::setToucheOn(float) { screen::setToucheOn(); }

PictureList LevelScreen::pictures() {
  return PictureList().add("Level_BG.png").add("home_button.png").series("Level_%d.png", 1, 5);
}
