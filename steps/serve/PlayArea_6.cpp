// The bowl step is its layout table, the strip of thumbnails and three touch
// handlers: the touch's begin picks up the spoon or a dropped scoop, its moves
// load the spoon in the dessert, and its end chooses a bowl, toggles the strip,
// presses next, or lets go of what was carried.
#include "steps/serve/PlayArea_6.h"

#include <string>

#include "app/GameState.h"
#include "app/Screen.h"
#include "app/Sounds.h"
#include "engine/actions/Action.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "steps/frame/PictureCapture.h"
#include "steps/frame/StepHint.h"
#include "steps/frame/ThumbnailStrip.h"

using namespace engine;

GLACETTE_STEP_FACTORY(PlayArea_6)

namespace {

// Three scoops fill the bowl across; until then the spoon is what to use.
constexpr int kScoopsForAFullBowl = 3;

// A bowl thumbnail while the strip is open and no other bowl was chosen since it
// opened (`bowlWhenOpened` remembers), then the spoon's way from its hook into the
// dessert and over the bowl, then the next button.
HintTarget scoopingHint(const PlayArea_6& s, int& bowlWhenOpened) {
  if (!isStripOpen(s.bowlStrip)) {
    bowlWhenOpened = 0;
  } else {
    if (bowlWhenOpened == 0) bowlWhenOpened = used_bowl;
    if (used_bowl == bowlWhenOpened)
      for (size_t k = 0; k < s.bowlThumbs.size(); ++k)
        if (static_cast<int>(k) + 1 != used_bowl && wholeOnScreen(s.bowlThumbs[k]))
          return HintTarget::tap(s.bowlThumbs[k]);
  }
  if (s.scoopCount < kScoopsForAFullBowl && s.spoonHeld == 0 && s.spoonSprite->getNumberOfRunningActions() == 0) {
    // The finger stands where the scoop it carries comes to the dessert, then the bowl's middle.
    const Vec2 carry{300, 174};
    Rect dessert = s.mouldFilling->getBoundingBox();
    Vec2 inDessert = s.convertToNodeSpace(s.mouldSprite->convertToWorldSpace({dessert.midX(), dessert.midY()}));
    Vec2 inBowl = s.bowlBack->getPosition();
    return HintTarget::drag(s.spoonSprite, {s.spoonSprite->getPosition(),
                                            {inDessert.x + carry.x, inDessert.y + carry.y},
                                            {inBowl.x + carry.x, inBowl.y - 40 + carry.y}});
  }
  return HintTarget::tapIfShown(s.nextButton);
}

}  // namespace

namespace {

using P = PlayArea_6;
using Member = Sprite* P::*;

constexpr int kBowls = 9;
constexpr const char* kThumbImage = "Bowal_Th_%d.png";
constexpr const char* kScoopImage = "%s.png";

// --- the layout ----------------------------------------------------------------------------

enum class Scale { Uniform, Axis };

struct Placement {
  Member sprite;
  const char* image;  // "%s" is the flavour name
  float x, y;
  Vec2 anchor;
  Scale scale;
  float factor;
  int z;
};

// In the order they are added, after the bowl; the dessert goes into the mould, the strip and the
// scoop layer come after (the strip has a z-order of its own, so its turn does not
// change what is drawn).
const Placement kLayout[] = {
    {&P::bowlButton, "bowalSelection.png", 692.493f, 857.433f, {0.5f, 0.5f}, Scale::Uniform, 1, 10},
    {&P::tapHereHint, "Tap_Here.png", 552.493f, 857.433f, {0.5f, 0.5f}, Scale::Axis, 0.9f, 500},
    {&P::mouldSprite, "Part4_bowl.png", 192.314f, 622.736f, {0.5f, 0.5f}, Scale::Axis, 1, 0},
    {&P::spoonSprite, "Part6_spoon.png", 357.044f, 897.367f, {0.9f, 0.9f}, Scale::Axis, 1.5f, 5},
    {&P::spoonScoop, kScoopImage, 743, 707, {0.5f, 0}, Scale::Uniform, 1, 6},
};

// The dessert stands in the mould, its lower edge this high in the mould's own units.
constexpr float kFillingBase = 100;


// The next button steps up over the open strip.
constexpr float kNextButtonY = 74.718254f;
constexpr float kNextButtonOverStripY = 192;

// The scoop rides on the spoon's bowl end, this far below and left of the finger.
const Vec2 kScoopOnSpoon{300, 174};

// A touch that ends nearer than this to where it began is a tap.
constexpr float kTapDistance = 10;

// Each load turns the carried scoop and fades it in; the dessert shrinks with the
// first loads, down to just over half its height.
constexpr float kLoadSeconds = 0.3f;
constexpr float kLoadedTilt = 20;
constexpr float kShrinkLimit = 0.5f;
constexpr float kShrinkX = 0.005f, kShrinkY = 0.04f;

constexpr float kSpoonHomeSeconds = 0.1f;

// Shown, then four tints half a second each with half-second rests, then hidden: 4 s.
Action* hintBlink() {
  return RepeatForever::create(Sequence::create(
      Show::create(), TintTo::create(0.5f, 203, 104, 163), DelayTime::create(0.5f), TintTo::create(0.5f, 255, 0, 64),
      DelayTime::create(0.5f), TintTo::create(0.5f, 255, 0, 200), DelayTime::create(0.5f),
      TintTo::create(0.5f, 255, 255, 255), DelayTime::create(0.5f), Hide::create()));
}

void click() {
  AudioEngine::get().playEffect("Button_Click.mp3");
}

}  // namespace

// --- creation ----------------------------------------------------------------------------------

void PlayArea_6::CreatePlayArea() {
  spoonHeld = 0;
  createBowl(bowlBack, bowlFront);
  for (const Placement& row : kLayout) {
    Sprite* s = Sprite::create(flavoured(row.image));
    s->setPosition(at(row.x, row.y));
    s->setAnchorPoint(row.anchor);
    if (row.scale == Scale::Uniform)
      uniformScale(s, row.factor);
    else
      axisScale(s, row.factor);
    addChild(s, row.z);
    this->*row.sprite = s;
  }
  tapHereHint->setVisible(false);
  tapHereHint->runAction(hintBlink());
  spoonScoop->setOpacity(0);

  mouldFilling = Sprite::create(flavoured("%s_4.png"));
  mouldFilling->setAnchorPoint({0.5f, 0});
  mouldFilling->setPosition(mouldSprite->getContentSize().width / 2, kFillingBase);
  mouldSprite->addChild(mouldFilling);

  createBowlStrip();

  // A chosen bowl shows at once: both halves of every bowl are read now.
  for (int k = 1; k <= kBowls; ++k) {
    TextureCache::get().addImage(bowlImage(k, 1));
    TextureCache::get().addImage(bowlImage(k, 2));
  }

  scoopCount = 0;
  scoopLayer = Layer::create();
  addChild(scoopLayer, 0);
  StepHint::attach(this, [this, bowlWhenOpened = 0]() mutable { return scoopingHint(*this, bowlWhenOpened); });
}

void PlayArea_6::createBowlStrip() {
  std::vector<Sprite*> thumbs;
  bowlStrip = makeThumbnailStrip(kThumbImage, kBowls, thumbs);
  std::copy(thumbs.begin(), thumbs.end(), bowlThumbs.begin());
  addChild(bowlStrip, 50);
}

// --- touches -----------------------------------------------------------------------------------

void PlayArea_6::touchBegan(Vec2 p) {
  touchStartPoint = p;
  stripOffsetAtTouch_ = bowlStrip->getContentOffset().x;
  if (!draggedSprite && spoonSprite->getBoundingBox().containsPoint(p)) {
    click();
    draggedSprite = spoonSprite;
    // Caught on its way home, the spoon keeps the home it had: taking the point it
    // had glided to would move its home a little with every quick grab.
    if (spoonSprite->getNumberOfRunningActions() > 0)
      spoonSprite->stopAllActions();
    else
      dragHomePosition = spoonSprite->getPosition();
    spoonHeld = 1;
    return;
  }
  if (draggedSprite || scoopCount <= 0) return;
  // Every scoop under the finger clicks; the one dropped last is taken.
  Vec2 q = scoopLayer->convertToNodeSpace(convertToWorldSpace(p));
  for (int k = 1; k <= scoopCount; ++k) {
    auto* scoop = static_cast<Sprite*>(scoopLayer->getChildByTag(kScoopTagBase + k));
    if (scoop && scoop->getBoundingBox().containsPoint(q)) {
      click();
      draggedSprite = scoop;
    }
  }
}

void PlayArea_6::touchMoved(Vec2 p) {
  if (spoonHeld == 1)
    spoonScoop->setPosition(p - Vec2{kScoopOnSpoon.x * screen::axisX(), kScoopOnSpoon.y * screen::axisY()});
  loadSpoonIfInDessert();
}

// Made on every move, whatever is carried: a carried scoop left in the dessert loads again.
void PlayArea_6::loadSpoonIfInDessert() {
  Vec2 inMould = mouldSprite->convertToNodeSpace(convertToWorldSpace(spoonScoop->getPosition()));
  if (!mouldFilling->getBoundingBox().containsPoint(inMould) || spoonScoop->getOpacity() != 0 ||
      spoonScoop->getNumberOfRunningActions() > 0)
    return;
  spoonScoop->runAction(Spawn::create(RotateTo::create(kLoadSeconds, kLoadedTilt), FadeIn::create(kLoadSeconds)));
  sfx::play(sfx::kScoop);
  float sx = mouldFilling->getScaleX(), sy = mouldFilling->getScaleY();
  if (sx > kShrinkLimit && sy > kShrinkLimit)
    mouldFilling->runAction(ScaleTo::create(kLoadSeconds, sx - kShrinkX, sy - kShrinkY));
}

void PlayArea_6::touchEnded(Vec2 p) {
  bool tap = touchStartPoint.distance(p) < kTapDistance && !draggedSprite;
  if (tap) {
    if (stripOpen()) chooseBowlAt(p);
    if (!nextButtonBranch(p) && bowlButton->getBoundingBox().containsPoint(p) &&
        bowlButton->getNumberOfRunningActions() == 0)
      toggleBowlStrip();
  }
  if (draggedSprite && spoonHeld == 1) {
    if (spoonScoop->getOpacity() != 0)
      dropScoop();
    else
      notThis(spoonSprite);  // carried, but never through the dessert
    spoonSprite->runAction(MoveTo::create(kSpoonHomeSeconds, dragHomePosition));
    spoonHeld = 0;
  }
  draggedSprite = nullptr;
}

bool PlayArea_6::stripOpen() const { return isStripOpen(bowlStrip); }

bool PlayArea_6::touchMovedSomething() { return bowlStrip->getContentOffset().x != stripOffsetAtTouch_; }

void PlayArea_6::chooseBowlAt(Vec2 p) {
  Vec2 q = pointAmongThumbnails(bowlStrip, this, p);
  for (int k = 1; k <= kBowls; ++k) {
    Sprite* thumb = bowlThumbs[k - 1];
    if (!thumb->getBoundingBox().containsPoint(q) || thumb->getNumberOfRunningActions() > 0 || used_bowl == k) continue;
    buttonClickAction(thumb);
    sfx::play(sfx::kBowlChange);
    used_bowl = k;
    bowlBack->setImageFile(bowlImage(k, 1));
    bowlFront->setImageFile(bowlImage(k, 2));
    return;
  }
}

void PlayArea_6::toggleBowlStrip() {
  if (stripOpen()) {
    bowlStrip->setScale(0);
    nextButton->setPositionY(at(0, kNextButtonY).y);
  } else {
    // The hint has done its job once the strip has been found.
    tapHereHint->stopAllActions();
    tapHereHint->setVisible(false);
    bowlStrip->setScale(1);
    nextButton->setPositionY(at(0, kNextButtonOverStripY).y);
  }
  buttonClickAction(bowlButton);
}

// The scoop stays wherever the spoon is let go, turned as far as its loading has got.
void PlayArea_6::dropScoop() {
  sfx::play(sfx::kScoopDrop);
  ++scoopCount;
  Sprite* scoop = Sprite::create(flavoured(kScoopImage));
  scoop->setScale(spoonScoop->getScaleX(), spoonScoop->getScaleY());
  scoop->setAnchorPoint({0.5f, 0});
  scoop->setPosition(scoopLayer->convertToNodeSpace(convertToWorldSpace(spoonScoop->getPosition())));
  scoop->setRotation(spoonScoop->getRotation());
  scoop->setTag(kScoopTagBase + scoopCount);
  scoopLayer->addChild(scoop);
  spoonScoop->setOpacity(0);
  spoonScoop->setRotation(0);
}

// --- leaving -----------------------------------------------------------------------------------

void PlayArea_6::clickPhoto() {
  capturePicture(scoopLayer, kDessertPicture);
  unschedule(&StepFrame::goToLevel);
  scheduleOnce(&StepFrame::goToLevel, 1.0f);
}

PictureList PlayArea_6::pictures() {
  PictureList list = framePictures(6);
  for (const Placement& p : kLayout) list.add(p.image);
  for (int k = 1; k <= kBowls; ++k) list.add(bowlImage(k, 1)).add(bowlImage(k, 2));
  return list.add("%s_4.png").series(kThumbImage, 1, kBowls);
}
