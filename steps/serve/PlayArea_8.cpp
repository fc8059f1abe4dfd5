#include "steps/serve/PlayArea_8.h"

#include <algorithm>
#include <string>

#include "app/GameState.h"
#include "app/Screen.h"
#include "app/Sounds.h"
#include "engine/actions/Action.h"
#include "engine/render/Texture.h"
#include "steps/frame/StepAnswer.h"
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

// The measure of what is left: one sample every few design units; a cell counts
// while more than a tenth of it is left. When what is left after a bite is no more
// than crumbs a finger cannot find (a fiftieth of the dessert), that bite was the
// last: the crumbs go with it and the empty bowl is celebrated.
constexpr int kCell = 6;
constexpr float kCellStillThere = 0.1f;
constexpr float kCrumbShare = 0.02f;
constexpr int kCelebrationZ = 110;

// The straight alpha (0..1) of `sprite`'s picture under points of the play area, 0
// outside it. The whole measure is a few thousand points: the transform between the
// two is worked out once for all of them, not once a point.
class AlphaUnder {
 public:
  AlphaUnder(const Node* area, const Sprite* sprite)
      : t_(sprite ? sprite->getTexture() : nullptr),
        toSprite_(sprite ? sprite->worldToNodeTransform() * area->nodeToWorldTransform() : Affine::identity()) {}
  float operator()(Vec2 inArea) const {
    if (!t_ || t_->width() <= 0 || t_->height() <= 0) return 0;
    Vec2 local = toSprite_.apply(inArea);
    int x = static_cast<int>(local.x), y = t_->height() - 1 - static_cast<int>(local.y);
    if (local.x < 0 || local.y < 0 || x >= t_->width() || y < 0) return 0;
    return static_cast<float>(t_->pixel(x, y) >> 24) / 255.f;
  }

 private:
  const Texture* t_;
  Affine toSprite_;
};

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

  emptyBowlCelebration = ParticleEmitter::create("celebrate.plist");
  // Cheers the child who ate it all; the keepsake is the empty bowl.
  emptyBowlCelebration->setKeptOutOfPictures(true);
  emptyBowlCelebration->setPosition(at(384, 470));
  uniformScale(emptyBowlCelebration);
  addChild(emptyBowlCelebration, kCelebrationZ);
  emptyBowlCelebration->stopSystem();
  measureDessert();
}

void PlayArea_8::measureDessert() {
  Size win = screen::win();
  int columns = static_cast<int>(win.width) / kCell, rows = static_cast<int>(win.height) / kCell;
  left_.assign(static_cast<size_t>(std::max(0, columns * rows)), 0.f);
  firstCells_ = 0;
  if (!eatCanvas) return;
  const AlphaUnder alphaUnder(this, dessertPicture);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      float a = alphaUnder({(c + 0.5f) * kCell, (r + 0.5f) * kCell});
      left_[static_cast<size_t>(r) * columns + c] = a;
      firstCells_ += a > kCellStillThere;
    }
}

// Each cell keeps (1 - brush alpha) of what it had, as the canvas does.
void PlayArea_8::eatFromMeasure() {
  if (left_.empty()) return;
  Size win = screen::win();
  int columns = static_cast<int>(win.width) / kCell, rows = static_cast<int>(win.height) / kCell;
  Rect reach = eraserBrush->getBoundingBox();
  int c0 = std::max(0, static_cast<int>(reach.minX() / kCell)), c1 = std::min(columns - 1, static_cast<int>(reach.maxX() / kCell));
  int r0 = std::max(0, static_cast<int>(reach.minY() / kCell)), r1 = std::min(rows - 1, static_cast<int>(reach.maxY() / kCell));
  const AlphaUnder alphaUnder(this, eraserBrush);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      float& cell = left_[static_cast<size_t>(r) * columns + c];
      if (cell > 0) cell *= 1 - alphaUnder({(c + 0.5f) * kCell, (r + 0.5f) * kCell});
    }
}

int PlayArea_8::crumbsLeft() const {
  return static_cast<int>(std::count_if(left_.begin(), left_.end(), [](float a) { return a > kCellStillThere; }));
}

// Short and over the bowl; the buttons and what a tap does stay as they were.
void PlayArea_8::celebrateEmptyBowl() {
  celebrated = true;
  if (eatCanvas) {
    eatCanvas->beginWithClear({0, 0, 0, 0});
    eatCanvas->end();
  }
  std::fill(left_.begin(), left_.end(), 0.f);
  emptyBowlCelebration->resetSystem();
  sfx::play(sfx::kHooray);
}

void PlayArea_8::touchEnded(Vec2 p) {
  if (idleHit(homeButton, p)) {
    nextTarget = 1;
    beginLeaving();
    // Home asks for an interstitial itself: the step's own, if still pending, would follow it.
    unschedule(&StepFrame::ShowAd);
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
  eatFromMeasure();
  if (!celebrated && firstCells_ > 0 && crumbsLeft() <= kCrumbShare * firstCells_) celebrateEmptyBowl();
}

PictureList PlayArea_8::pictures() {
  PictureList list = framePictures(8);
  list.add(bowlImage(used_bowl, 1)).add(bowlImage(used_bowl, 2));
  for (const ButtonRow& b : kButtons) list.add(b.image);
  return list.add("Eraser.png").add("startBlink.png");
}
