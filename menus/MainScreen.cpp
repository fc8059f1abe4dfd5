#include "menus/MainScreen.h"

#include "app/Screen.h"
#include "app/Sounds.h"
#include "engine/actions/Action.h"
#include "engine/app/Transition.h"
#include "engine/audio/AudioEngine.h"
#include "engine/system/Log.h"
#include "menus/LevelScreen.h"

using namespace engine;

MainScreen* MainScreen::create() { return screen::create<MainScreen>(); }
Scene* MainScreen::scene() { return screen::sceneWith<MainScreen>(); }
MainScreen::~MainScreen() = default;

bool MainScreen::init() {
  if (!Layer::init()) return false;

  screen::listen(this);

  Sprite* background = Sprite::create("MN_BG_Ipad.png");
  background->setPosition(screen::at(384, 512));
  background->setScale(screen::axisX(), screen::axisY());
  addChild(background, 0);

  titleSprite = Sprite::create("Title.png");
  titleSprite->setPosition(screen::at(384, 802.522827f));
  titleSprite->setScale(screen::axisX(), screen::axisY());
  addChild(titleSprite, 0);

  playButton = MenuImageButton::create("MN_play.png", "MN_play.png", [this](MenuImageButton* b) { menuLevel(b); });
  playButton->setScale(screen::win().width / 768.f);
  playMenu = Menu::create(playButton);
  playMenu->setPosition(screen::at(638, 377.221375f));
  addChild(playMenu, 0);

  LevelScreen::pictures().preload();
  scheduleOnce(&MainScreen::playTitle, 0.5f);
  AudioEngine::get().preloadEffect("Button_Click.mp3");
  return true;
}

void MainScreen::playTitle(float) {
  titleSprite->runAction(Sequence::create(RotateTo::create(0.5f, -10), RotateTo::create(1.0f, 10), RotateTo::create(0.5f, 0)));
  titleSprite->runAction(JumpBy::create(2.0f, {0, 0}, 20, 4));
}

void MainScreen::onTouchesBegan(const TouchList& touches) {
  Vec2 p = touches.front()->getLocation();
  if (titleSprite->getBoundingBox().containsPoint(p) && titleSprite->getNumberOfRunningActions() == 0) {
    sfx::play(sfx::kTitleWiggle);
    playTitle(0);
  }
}

void MainScreen::onTouchesMoved(const TouchList&) {}

void MainScreen::onTouchesEnded(const TouchList& touches) {
  Vec2 p = touches.front()->getLocation();
  debugLog("touch ended at x %.2f, y %.2f", p.x, p.y);
}

void MainScreen::onKeyReleased(KeyCode code) {
  debugLog("Key with keycode %d released", static_cast<int>(code));
  if (code == KeyCode::Back) Engine::get().end();
}

void MainScreen::menuLevel(MenuImageButton*) { screen::leaveByButton(this, playButton, screen::win().width / 768.f); }

void MainScreen::goToLevel(float) {
  if (nextTarget == 1)
    Engine::get().replaceScene(TransitionScene::create(TransitionKind::SlideInFromBottom, 0.5f, LevelScreen::scene()));
}

void MainScreen::setToucheOff(float delay) { screen::setToucheOff(this, delay); }
void MainScreen::setToucheOn(float) { screen::setToucheOn(); }

PictureList MainScreen::pictures() { return PictureList().add("MN_BG_Ipad.png").add("Title.png").add("MN_play.png"); }
