// The mould step's whole play is one tap: the pour is a handful of actions
// started together, timed so that the stream, the rising base and the tilted
// container end at the same moment.
#include "steps/cook/PlayArea_4.h"

#include <string>
#include <vector>

#include "app/Screen.h"
#include "app/Sounds.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "steps/frame/StepHint.h"

using namespace engine;

GLACETTE_STEP_FACTORY(PlayArea_4)

namespace {

constexpr float kMouldX = 384, kMouldY = 240.429657f;
// Where the filling sits in the mould's own coordinates, above the mould's foot.
constexpr float kFillingBottom = 100;
constexpr float kContainerX = 545.733948f, kContainerY = 596.860596f;
// Right of the visible area, where the container waits before it slides in.
constexpr float kContainerParkedX = 1010;
constexpr float kStreamX = 395.979919f, kStreamY = 407.17218f;

constexpr float kArrivalDelay = 1, kArrivalSeconds = 0.5f;
constexpr float kTilt = -20;  // counter-clockwise, towards the mould
constexpr float kTiltSeconds = 0.5f;
constexpr int kPourFrameCount = 6;
constexpr float kPourFrameDelay = 0.2f;
constexpr float kPourSeconds = kPourFrameCount * kPourFrameDelay;
constexpr float kBannerFadeSeconds = 0.5f;
constexpr float kNextButtonDelay = 2;

}  // namespace

void PlayArea_4::CreatePlayArea() {

  mouldSprite = Sprite::create("Part4_bowl.png");
  mouldSprite->setPosition(at(kMouldX, kMouldY));
  axisScale(mouldSprite);
  addChild(mouldSprite, 0);

  mouldFilling = Sprite::create(flavoured("%s_4.png"));
  mouldFilling->setAnchorPoint({0.5f, 0});
  mouldFilling->setPosition(mouldSprite->getContentSize().width / 2, kFillingBottom);
  mouldFilling->setScale(0.5f, 0);
  mouldSprite->addChild(mouldFilling);

  baseContainer = Sprite::create(flavoured("%s_4_container.png"));
  baseContainer->setPosition(at(kContainerParkedX, kContainerY));
  axisScale(baseContainer);
  baseContainer->setTag(kWaiting);
  addChild(baseContainer, 0);

  pourStream = Sprite::create(flavoured("%s_ani_4_1.png"));
  pourStream->setPosition(at(kStreamX, kStreamY));
  axisScale(pourStream);
  pourStream->setVisible(false);
  addChild(pourStream, 0);

  // The stream's frames, read now so the tap never waits for the disk.
  std::vector<std::string> frames;
  for (loopIndex = 1; loopIndex <= kPourFrameCount; ++loopIndex) {
    frames.push_back(flavoured("%s_ani_4_") + std::to_string(loopIndex) + ".png");
    TextureCache::get().addImage(frames.back());
  }
  pourFrames_ = Animation(std::move(frames), kPourFrameDelay);

  baseContainer->runAction(Sequence::create(DelayTime::create(kArrivalDelay),
                                            MoveTo::create(kArrivalSeconds, at(kContainerX, kContainerY))));
  baseContainer->setTag(kOffered);
  StepHint::attach(this, [this] {
    return readyToUse(baseContainer, kOffered) ? HintTarget::tap(baseContainer) : HintTarget::tapIfShown(nextButton);
  });
}

void PlayArea_4::touchEnded(Vec2 p) {
  if (baseContainer->getBoundingBox().containsPoint(p) && baseContainer->getTag() == kOffered &&
      baseContainer->getNumberOfRunningActions() == 0) {
    pour();
    return;
  }
  nextButtonBranch(p);
}

void PlayArea_4::pour() {
  AudioEngine::get().playEffect("Button_Click.mp3");
  sfx::play(sfx::kMouldFill);
  baseContainer->setTag(kUsed);
  baseContainer->runAction(Sequence::create(RotateTo::create(kTiltSeconds, kTilt), DelayTime::create(kPourSeconds),
                                            Hide::create(), MoveTo::create(0, kOffScreen)));
  pourStream->runAction(Sequence::create(DelayTime::create(kTiltSeconds), Show::create(), Animate::create(pourFrames_),
                                         Hide::create(), MoveTo::create(0, kOffScreen)));
  mouldFilling->runAction(Sequence::create(DelayTime::create(kTiltSeconds), ScaleTo::create(kPourSeconds, 1, 1)));
  instructionBanner->runAction(FadeOut::create(kBannerFadeSeconds));
  instructionLabel->runAction(FadeOut::create(kBannerFadeSeconds));
  nextButton->runAction(Sequence::create(DelayTime::create(kNextButtonDelay), Show::create()));
  setToucheOff(kNextButtonDelay);
}

PictureList PlayArea_4::pictures() {
  return framePictures(4)
      .add("Part4_bowl.png")
      .add("%s_4.png")
      .add("%s_4_container.png")
      .series("%s_ani_4_%d.png", 1, kPourFrameCount);
}
