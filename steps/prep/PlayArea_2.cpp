/*
 * Plays the juicing step as a single press that cannot be repeated. Setup builds the juicer and
 * its hit area, and the end of a touch either starts the press or goes on to the next button's
 * handling. The hit area's tag decides between the two and also steers the hint.
 */
#include "steps/prep/PlayArea_2.h"

#include "app/Screen.h"
#include "app/Sounds.h"
#include "engine/actions/Action.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "steps/frame/StepHint.h"

using namespace engine;

GLACETTE_STEP_FACTORY(PlayArea_2)

namespace {
// At 0.2 s a frame, the eleventh picture comes up after 10 × 0.2 = 2 s, matching the delays in
// touchEnded; change them together.
constexpr int kJuicerFrames = 11;
constexpr float kFrameDelay = 0.2f;
}  // namespace

void PlayArea_2::CreatePlayArea() {

  juicer = Sprite::create(flavoured("%s_ani_1.png"));
  juicer->setPosition(at(391, 490));
  uniformScale(juicer);
  addChild(juicer, 0);
  // Read the frames now, so the press never waits for the disk.
  Animation frames = Animation::fromPattern(flavoured("%s_ani_%d.png"), 1, kJuicerFrames, kFrameDelay);
  for (const std::string& frame : frames.frames()) TextureCache::get().addImage(frame);

  pressButton = Sprite::create("CloseNormal.png");
  pressButton->setPosition(at(390.988f, 427.107f));
  axisScale(pressButton);
  pressButton->setOpacity(0);
  pressButton->setTag(0);
  addChild(pressButton, 0);
  StepHint::attach(this, [this] {
    return pressButton->getTag() == 0 ? HintTarget::tap(pressButton) : HintTarget::tapIfShown(nextButton);
  });
}

void PlayArea_2::touchEnded(Vec2 p) {
  // Only the point where the touch ends counts, so a finger that slid onto the button still
  // presses it.
  if (!pressButton->getBoundingBox().containsPoint(p) || pressButton->getTag() != 0) {
    nextButtonBranch(p);
    return;
  }
  // Set before anything else starts, so a second touch here cannot replay the animation and
  // sounds.
  pressButton->setTag(1);
  juicer->runAction(Animate::create(Animation::fromPattern(flavoured("%s_ani_%d.png"), 1, kJuicerFrames, kFrameDelay)));
  nextButton->runAction(Sequence::create(DelayTime::create(2), Show::create()));
  instructionBanner->runAction(Sequence::create(DelayTime::create(2), FadeOut::create(0.5f)));
  instructionLabel->runAction(Sequence::create(DelayTime::create(2), FadeOut::create(0.5f)));
  setToucheOff(2);
  AudioEngine::get().playEffect("Button_Click.mp3");
  sfx::play(sfx::kJuicerPress);
  sfx::play(sfx::kJuice);
}

PictureList PlayArea_2::pictures() {
  return framePictures(2).series("%s_ani_%d.png", 1, kJuicerFrames).add("CloseNormal.png");
}
