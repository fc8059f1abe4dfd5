#include "steps/serve/PlayArea_7.h"

#include <string>

#include "app/GameState.h"
#include "app/Screen.h"
#include "app/Sounds.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "engine/system/Random.h"
#include "steps/frame/PictureCapture.h"
#include "steps/frame/StepHint.h"
#include "steps/frame/ThumbnailStrip.h"

using namespace engine;

GLACETTE_STEP_FACTORY(PlayArea_7)

namespace {

// One row per topping kind: its button, its strip and what a thumbnail adds.
struct ToppingKind {
  const char* buttonImage;
  Vec2 buttonPosition;
  int thumbnails;
  const char* thumbnailFormat;  // "%d" is the thumbnail's number k
  const char* toppingFormat;    // the topping thumbnail k adds
  Sprite* PlayArea_7::*button;
  ScrollView* PlayArea_7::*strip;
  std::vector<Sprite*> PlayArea_7::*thumbs;
  bool PlayArea_7::*used;
};

// clang-format off
const ToppingKind kKinds[] = {
    {"Choclet_Th_1.png", {372.493f, 857.433f}, 12, "Choclet_Th_%d.png", "Choclet_Use_%d.png",
     &PlayArea_7::chocolateButton, &PlayArea_7::chocolateStrip, &PlayArea_7::chocolateThumbs,
     &PlayArea_7::chocolateUsed},
    {"DryFruit_Th_1.png", {527.493f, 857.433f}, 9, "DryFruit_Th_%d.png", "DryFruit_Use_%d.png",
     &PlayArea_7::dryFruitButton, &PlayArea_7::dryFruitStrip, &PlayArea_7::dryFruitThumbs,
     &PlayArea_7::dryFruitUsed},
    {"Fruit_Th_7.png", {682.493f, 857.433f}, 10, "Fruit_Th_%d.png", "Fruit_Use_%d.png",
     &PlayArea_7::fruitButton, &PlayArea_7::fruitStrip, &PlayArea_7::fruitThumbs,
     &PlayArea_7::fruitUsed},
};
// clang-format on
constexpr int kKindCount = sizeof kKinds / sizeof kKinds[0];

constexpr int kFirstToppingTag = 100;
// Shorter than this from start to end, a touch is a tap.
constexpr float kTapDistance = 10;
// Strips open over the next button's place; it stands above them meanwhile.
constexpr float kNextButtonY = 74.718254f;
constexpr float kNextButtonRaisedY = 192;

// A thumbnail of the open strip while its kind is still missing, else the button of
// a missing kind, else the next button.
HintTarget decoratingHint(const PlayArea_7& s) {
  for (const ToppingKind& kind : kKinds) {
    if (s.*kind.used || !isStripOpen(s.*kind.strip)) continue;
    for (Sprite* thumb : s.*kind.thumbs)
      if (thumb->getNumberOfRunningActions() == 0 && wholeOnScreen(thumb)) return HintTarget::tap(thumb);
  }
  for (const ToppingKind& kind : kKinds)
    if (!(s.*kind.used) && (s.*kind.button)->getNumberOfRunningActions() == 0) return HintTarget::tap(s.*kind.button);
  return HintTarget::tapIfShown(s.nextButton);
}



}  // namespace

void PlayArea_7::CreatePlayArea() {
  chocolateUsed = dryFruitUsed = fruitUsed = false;
  toppingCount = 0;

  createBowl(bowlBack, bowlFront);

  for (const ToppingKind& kind : kKinds) {
    Sprite* button = Sprite::create(kind.buttonImage);
    button->setPosition(at(kind.buttonPosition.x, kind.buttonPosition.y));
    uniformScale(button);
    addChild(button, 10);
    this->*kind.button = button;
  }

  for (const ToppingKind& kind : kKinds) {
    ScrollView* strip = makeThumbnailStrip(kind.thumbnailFormat, kind.thumbnails, this->*kind.thumbs);
    // Read the toppings now, so a tap never waits for the disk.
    for (int k = 1; k <= kind.thumbnails; ++k) TextureCache::get().addImage(numberedName(kind.toppingFormat, k));
    addChild(strip, 50);
    this->*kind.strip = strip;
  }

  toppingLayer = Layer::create();
  // The picture was captured from a full window, so it lies exactly where the scoops were dropped.
  dessertPicture = Sprite::create(savedPicturePath(kDessertPicture));
  dessertPicture->setPosition(at(384, 512));
  toppingLayer->addChild(dessertPicture);
  addChild(toppingLayer, 0);
  StepHint::attach(this, [this] { return decoratingHint(*this); });
}

int PlayArea_7::openKind() const {
  for (int i = 0; i < kKindCount; ++i)
    if (isStripOpen(this->*kKinds[i].strip)) return i;
  return -1;
}

void PlayArea_7::touchBegan(Vec2 p) {
  touchStartPoint = p;
  for (int i = 0; i < kKindCount; ++i) stripOffsetsAtTouch_[i] = (this->*kKinds[i].strip)->getContentOffset().x;
  if (draggedSprite || toppingCount <= 0) return;
  Vec2 inLayer = toppingLayer->convertToNodeSpace(convertToWorldSpace(p));
  // No stop at a hit: of several toppings under the finger the last added is taken.
  for (int k = 1; k <= toppingCount; ++k) {
    auto* topping = dynamic_cast<Sprite*>(toppingLayer->getChildByTag(kFirstToppingTag + k));
    if (topping && topping->getBoundingBox().containsPoint(inLayer)) {
      AudioEngine::get().playEffect("Button_Click.mp3");
      draggedSprite = topping;
    }
  }
}

bool PlayArea_7::tapThumbnail(int kindIndex, Vec2 p) {
  const ToppingKind& kind = kKinds[kindIndex];
  ScrollView* strip = this->*kind.strip;
  // The thumbnails live in the strip's container, which stands at the scroll offset:
  // the point in the container's space is the point in the strip's minus that offset.
  Vec2 inContent = pointAmongThumbnails(strip, this, p);
  const std::vector<Sprite*>& thumbs = this->*kind.thumbs;
  for (int k = 1; k <= static_cast<int>(thumbs.size()); ++k) {
    Sprite* thumb = thumbs[k - 1];
    if (!thumb->getBoundingBox().containsPoint(inContent) || thumb->getNumberOfRunningActions() != 0) continue;
    buttonClickAction(thumb);
    sfx::play(sfx::kTopping);
    this->*kind.used = true;
    ++toppingCount;
    Sprite* topping = Sprite::create(numberedName(kind.toppingFormat, k));
    axisScale(topping);
    // x first, then y: arguments of one call may be drawn in either order.
    int x = randomInt(200, 568);
    int y = randomInt(400, 600);
    topping->setPosition(at(static_cast<float>(x), static_cast<float>(y)));
    topping->setTag(kFirstToppingTag + toppingCount);
    topping->setAnchorPoint({0.5f, 0.2f});
    toppingLayer->addChild(topping);
    if (chocolateUsed && dryFruitUsed && fruitUsed) nextButton->setVisible(true);
    return true;
  }
  return false;
}

bool PlayArea_7::tapCategoryButton(Vec2 p) {
  for (const ToppingKind& kind : kKinds) {
    Sprite* button = this->*kind.button;
    if (!button->getBoundingBox().containsPoint(p) || button->getNumberOfRunningActions() != 0) continue;
    ScrollView* own = this->*kind.strip;
    if (isStripOpen(own)) {
      own->setScale(0);
      nextButton->setPositionY(at(0, kNextButtonY).y);
    } else {
      for (const ToppingKind& other : kKinds) (this->*other.strip)->setScale(0);
      own->setScale(1);
      nextButton->setPositionY(at(0, kNextButtonRaisedY).y);
    }
    buttonClickAction(button);
    return true;
  }
  return false;
}

void PlayArea_7::touchEnded(Vec2 p) {
  bool tap = !draggedSprite && p.distance(touchStartPoint) < kTapDistance;
  if (tap) {
    int open = openKind();
    if (open >= 0) tapThumbnail(open, p);
    if (!nextButtonBranch(p)) tapCategoryButton(p);
  }
  // A dragged topping stays where it was let go.
  draggedSprite = nullptr;
}

// A strip dragged along by the finger answers by scrolling, without a sound.
bool PlayArea_7::touchMovedSomething() {
  for (int i = 0; i < kKindCount; ++i)
    if ((this->*kKinds[i].strip)->getContentOffset().x != stripOffsetsAtTouch_[i]) return true;
  return false;
}

void PlayArea_7::clickPhoto() {
  capturePicture(toppingLayer, kDessertPicture);
  unschedule(&StepFrame::goToLevel);
  scheduleOnce(&StepFrame::goToLevel, 1.0f);
}

PictureList PlayArea_7::pictures() {
  PictureList list = framePictures(7);
  list.add(bowlImage(used_bowl, 1)).add(bowlImage(used_bowl, 2));
  for (const ToppingKind& kind : kKinds)
    list.add(kind.buttonImage).series(kind.thumbnailFormat, 1, kind.thumbnails).series(kind.toppingFormat, 1, kind.thumbnails);
  return list;
}
