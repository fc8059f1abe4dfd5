#include "steps/serve/PlayArea_8.h"

#include <string>

#include "app/GameState.h"
#include "app/Screen.h"
#include "app/Sounds.h"
#include "engine/actions/Action.h"
#include "host/DemoClass.h"
#include "steps/frame/PictureCapture.h"
#include "steps/frame/SaveFlash.h"
#include "steps/frame/StepHint.h"

using namespace engine;

GLACETTE_STEP_FACTORY(PlayArea_8)

namespace {

// The three buttons along the top, in the order they are added.
struct ButtonRow {
  const char* image;
  float x;
  Sprite* PlayArea_8::*member;
};
const ButtonRow kButtons[] = {
    {"mail_button.png", 204, &PlayArea_8::mailButton},
    {"save_button.png", 384, &PlayArea_8::saveButton},
    {"home_button.png", 564, &PlayArea_8::homeButton},
};
constexpr float kButtonY = 857.433f;
constexpr int kButtonZ = 10;

// Both stay behind the background: the picture is shown only through the canvas,
// the brush only through the holes it cuts.
constexpr int kDessertPictureZ = -10;
constexpr int kEraserZ = -20;
constexpr int kSparkleZ = 100;
constexpr float kSparkleScale = 0.2f;
constexpr float kBannerFade = 0.5f;
constexpr float kHomeDelay = 0.5f;
constexpr float kInputBackAfterHandOver = 1.0f;

bool idleHit(const Sprite* button, Vec2 p) {
  return button->getBoundingBox().containsPoint(p) && button->getNumberOfRunningActions() == 0;
}

}  // namespace

void PlayArea_8::CreatePlayArea() {

  createBowl(bowlBack, bowlFront);

  for (const ButtonRow& b : kButtons) {
    Sprite* button = Sprite::create(b.image);
    button->setPosition(at(b.x, kButtonY));
    uniformScale(button);
    addChild(button, kButtonZ);
    this->*b.member = button;
  }

  // Step 7 wrote the picture from a full window, so at the centre it lies where the dessert stood.
  dessertPicture = Sprite::create(savedPicturePath(kDessertPicture));
  dessertPicture->setPosition(at(384, 512));
  addChild(dessertPicture, kDessertPictureZ);

  Size win = screen::win();
  eatCanvas = RenderTarget::create(static_cast<int>(win.width), static_cast<int>(win.height));
  if (eatCanvas) {
    eatCanvas->setPosition(win.width / 2, win.height / 2);
    eatCanvas->begin();
    eatCanvas->render(dessertPicture);
    eatCanvas->end();
    addChild(eatCanvas, 0);
  }

  eraserBrush = Sprite::create("Eraser.png");
  uniformScale(eraserBrush);
  eraserBrush->setBlendMode(BlendMode::Erase);
  addChild(eraserBrush, kEraserZ);
  // Until the first bite, a hand taps the dessert in the bowl.
  StepHint::attach(this, [this] {
    bool uneaten = instructionBanner->getOpacity() == 255 && instructionBanner->getNumberOfRunningActions() == 0;
    return uneaten ? HintTarget::handTap(at(384, 560)) : HintTarget::none();
  });
}

void PlayArea_8::createExtras() {
  biteSparkle = ParticleEmitter::create("startBlink.plist");
  biteSparkle->setPosition(at(384, 512));
  uniformScale(biteSparkle, kSparkleScale);
  addChild(biteSparkle, kSparkleZ);
  biteSparkle->stopSystem();
}

void PlayArea_8::touchEnded(Vec2 p) {
  if (idleHit(homeButton, p)) {
    nextTarget = 1;
    setToucheOff(0);
    buttonClickAction(homeButton);
    unschedule(&StepFrame::goToLevel);
    scheduleOnce(&StepFrame::goToLevel, kHomeDelay);
    DemoClass::Show_Intertitial_Ad();
  } else if (idleHit(mailButton, p)) {
    handOver(mailButton, &DemoClass::share);
  } else if (idleHit(saveButton, p)) {
    handOver(saveButton, &DemoClass::saveImage);
  } else {
    bite(p);
  }
  draggedSprite = nullptr;
}

void PlayArea_8::handOver(Sprite* button, void (*hostCall)()) {
  setToucheOff(kInputBackAfterHandOver);
  clickPhoto();
  buttonClickAction(button);
  // The host reads the keepsake by name; the engine writes it when this frame is drawn,
  // and the host says then whether it kept it.
  hostCall();
  answerKeeping(this, button, keepsakeWrite_);
}

void PlayArea_8::clickPhoto() {
  keepsakeWrite_ = capturePicture(this, kKeepsakePicture, {homeButton, mailButton, saveButton});
}

void PlayArea_8::bite(Vec2 p) {
  if (instructionBanner->getNumberOfRunningActions() == 0 && instructionBanner->getOpacity() == 255) {
    instructionBanner->runAction(FadeOut::create(kBannerFade));
    instructionLabel->runAction(FadeOut::create(kBannerFade));
  }
  sfx::play(sfx::kBite);
  sfx::play(sfx::kSparkle);
  eraserBrush->setPosition(p);
  if (eatCanvas) {
    eatCanvas->begin();
    eatCanvas->render(eraserBrush);
    eatCanvas->end();
  }
  biteSparkle->setPosition(p);
  biteSparkle->resetSystem();
}

PictureList PlayArea_8::pictures() {
  PictureList list = framePictures(8);
  list.add(bowlImage(used_bowl, 1)).add(bowlImage(used_bowl, 2));
  for (const ButtonRow& b : kButtons) list.add(b.image);
  return list.add("Eraser.png").add("startBlink.png");
}
