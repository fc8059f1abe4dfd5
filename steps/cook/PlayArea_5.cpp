// The freezing step has no animation: the fridge is two fixed pictures with the
// mould between them, and only the banner's label changes. The banner picture
// itself is invisible here, so the number stands on its own.
#include "steps/cook/PlayArea_5.h"

#include <cstdio>

#include "app/Screen.h"
#include "app/Sounds.h"
#include "steps/frame/StepHint.h"

using namespace engine;

GLACETTE_STEP_FACTORY(PlayArea_5)

namespace {

constexpr int kCountFrom = 30;
constexpr float kTickSeconds = 0.3f;
constexpr float kMouldX = 388.991425f, kMouldY = 549.937683f;
// Where the filling sits in the mould's own coordinates, as in the mould step.
constexpr float kFillingBottom = 100;
// The fridge and mould pictures carry this tag; nothing reads it.
constexpr int kSceneryTag = 1;

}  // namespace

void PlayArea_5::CreatePlayArea() {
  countdownValue = kCountFrom;
  showCount();

  fridgeBack = Sprite::create("Part_5_fridge.png");
  fridgeBack->setPosition(at(384, 512));
  axisScale(fridgeBack);
  fridgeBack->setTag(kSceneryTag);
  addChild(fridgeBack, 0);

  mouldSprite = Sprite::create("Part4_bowl.png");
  mouldSprite->setPosition(at(kMouldX, kMouldY));
  axisScale(mouldSprite);
  mouldSprite->setTag(kSceneryTag);
  addChild(mouldSprite, 0);

  mouldFilling = Sprite::create(flavoured("%s_4.png"));
  mouldFilling->setAnchorPoint({0.5f, 0});
  mouldFilling->setPosition(mouldSprite->getContentSize().width / 2, kFillingBottom);
  mouldSprite->addChild(mouldFilling);

  fridgeFront = Sprite::create("Part_5_fridge1.png");
  fridgeFront->setPosition(at(384, 512));
  axisScale(fridgeFront);
  fridgeFront->setTag(kSceneryTag);
  addChild(fridgeFront, 0);

  unschedule(&PlayArea_5::timer_start);
  schedule(&PlayArea_5::timer_start, kTickSeconds);
  StepHint::attach(this, [this] { return HintTarget::tapIfShown(nextButton); });
}

void PlayArea_5::timer_start(float) {
  --countdownValue;
  showCount();
  // The count goes on during the slide out, unheard.
  if (!hushed()) sfx::play(countdownValue != 0 ? sfx::kTick : sfx::kFreezerDone);
  if (countdownValue != 0) return;
  unschedule(&PlayArea_5::timer_start);
  nextButton->setVisible(true);
  nextButton->setTag(1);
}

// Always two digits: 9 shows as 09.
void PlayArea_5::showCount() {
  char text[16];
  std::snprintf(text, sizeof text, "%.2d", countdownValue);
  instructionLabel->setString(text);
}

PictureList PlayArea_5::pictures() {
  return framePictures(5).add("Part_5_fridge.png").add("Part4_bowl.png").add("%s_4.png").add("Part_5_fridge1.png");
}
