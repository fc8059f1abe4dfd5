// The mixing bench is data: where every object of the bench lies and where the
// items wait to be offered, and which tap fires which pour. The stirring needs
// no state of its own: the two mix layers' opacities say how far it has come,
// and their running-action counts say which fades and spins are under way.
#include "steps/cook/PlayArea_3.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "app/GameState.h"
#include "app/Screen.h"
#include "app/Sounds.h"
#include "engine/actions/Action.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "steps/frame/StepHint.h"

using namespace engine;

GLACETTE_STEP_FACTORY(PlayArea_3)

namespace {

// What the bench asks for next: the offered item, an egg to its free place, the
// beater round the pan (its whisks, below its middle, in the mix), the next button.
HintTarget mixingHint(const PlayArea_3& s) {
  constexpr int kOffered = PlayArea_3::kOffered;
  for (Sprite* item : {s.creamBottle, s.juiceGlass, s.sugarBottle, s.milkBottle, s.vanillaBottle, s.stoveSwitch})
    if (readyToUse(item, kOffered)) return HintTarget::tap(item);
  for (Sprite* egg : s.eggs) {
    if (!readyToUse(egg, kOffered)) continue;
    for (Sprite* place : s.openEggs)
      if (!place->isVisible()) return HintTarget::drag(egg, {egg->getPosition(), place->getPosition()});
  }
  if (readyToUse(s.eggBeater, kOffered)) {
    Vec2 mix = s.mixLayerOne->getPosition();
    std::vector<Vec2> way{s.eggBeater->getPosition()};
    constexpr int kRound = 8;
    constexpr float kRadius = 40, kWhiskReach = 90;
    for (int i = 0; i <= kRound; ++i) {
      float a = 6.2831853f * static_cast<float>(i) / kRound;
      way.push_back({mix.x + kRadius * std::sin(a), mix.y + kWhiskReach + kRadius * std::cos(a)});
    }
    return HintTarget::drag(s.eggBeater, std::move(way));
  }
  return HintTarget::tapIfShown(s.nextButton);
}

}  // namespace

namespace {

using P = PlayArea_3;
using Slot = Sprite*& (*)(P&);

template <Sprite* P::*M>
Sprite*& one(P& p) {
  return p.*M;
}
template <int K>
Sprite*& openEgg(P& p) {
  return p.openEggs[K];
}
template <int K>
Sprite*& egg(P& p) {
  return p.eggs[K];
}

// --- the layout ----------------------------------------------------------------------------

enum class Scale { Uniform, Axis, Nothing, UniformTenth };
constexpr int kNoState = -1;

struct Placement {
  Slot slot;
  const char* image;             // "%s" is the flavour name
  float x, y;                    // the working position (an egg's home)
  std::optional<float> parkedX;  // offered items wait to the right of the screen, at the same height
  Scale scale;
  bool hidden;
  uint8_t opacity;
  int state;
};

// The bench and the ingredients, all at z-order 0 in drawing order, after the banner.
const Placement kBench[] = {
    {one<&P::stoveSprite>, "induction.png", 384, 372.229584f, {}, Scale::Uniform, false, 255, kNoState},
    {one<&P::containerSprite>, "container.png", 313.099609f, 389.201691f, {}, Scale::Uniform, false, 255, kNoState},
    {one<&P::creamLayer>, "white_cream.png", 386.99469f, 423.145966f, {}, Scale::Nothing, false, 255, kNoState},
    {one<&P::juiceLayer>, "%s_juice.png", 383.001221f, 418.154175f, {}, Scale::Nothing, false, 255, kNoState},
    {one<&P::sugarLayer>, "suger_use.png", 389.989746f, 376.223022f, {}, Scale::Nothing, false, 255, kNoState},
    {openEgg<0>, "Open_egg.png", 313.083221f, 438.121338f, {}, Scale::UniformTenth, true, 255, kNoState},
    {openEgg<1>, "Open_egg.png", 377.976654f, 445.109894f, {}, Scale::UniformTenth, true, 255, kNoState},
    {openEgg<2>, "Open_egg.png", 460.873352f, 454.095093f, {}, Scale::UniformTenth, true, 255, kNoState},
    {one<&P::mixLayerOne>, "%s_3_1.png", 386.99469f, 423.145966f, {}, Scale::Uniform, false, 0, kNoState},
    {one<&P::mixLayerTwo>, "%s_3_2.png", 386.99469f, 423.145966f, {}, Scale::Uniform, false, 0, kNoState},
    {one<&P::creamPour>, "cream_ani_1.png", 364.03241f, 516.991821f, {}, Scale::Axis, true, 255, kNoState},
    {one<&P::creamBottle>, "cream_bottle.png", 510.791351f, 596.860596f, 910.791351f, Scale::Axis, false, 255,
     P::kNotOffered},
    {one<&P::juicePouringGlass>, "%s_juice_glass1.png", 510.791351f, 596.860596f, {}, Scale::Axis, true, 255, kNoState},
    {one<&P::juicePour>, "%s_juice_ani_1.png", 407.960205f, 498.022949f, {}, Scale::Axis, true, 255, kNoState},
    {one<&P::juiceGlass>, "%s_juice_glass.png", 510.791351f, 596.860596f, 910.791351f, Scale::Axis, false, 255,
     P::kNotOffered},
    {one<&P::sugarSift>, "suger_ani_1.png", 384.997955f, 443.11319f, {}, Scale::Axis, true, 255, kNoState},
    {one<&P::sugarBottle>, "suger_bottle.png", 388.991425f, 565.911438f, 910.791351f, Scale::Axis, false, 255,
     P::kNotOffered},
    // Offered from the start, but parked out of reach until the sugar is sifted.
    {egg<0>, "egg.png", 271, 637.793396f, 910.791351f, Scale::Axis, false, 255, P::kOffered},
    {egg<1>, "egg.png", 384, 637.793396f, 910.791351f, Scale::Axis, false, 255, P::kOffered},
    {egg<2>, "egg.png", 497, 637.793396f, 910.791351f, Scale::Axis, false, 255, P::kOffered},
    {one<&P::milkPour>, "milk_ani_1.png", 368.025818f, 528.972107f, {}, Scale::Axis, true, 255, kNoState},
    {one<&P::milkBottle>, "milk_bottle.png", 510.791351f, 596.860596f, 910.791351f, Scale::Axis, false, 255,
     P::kNotOffered},
    {one<&P::vanillaPour>, "vanila_ani_1.png", 379.007782f, 525.977051f, {}, Scale::Axis, true, 255, kNoState},
    {one<&P::vanillaBottle>, "vanila_bottle.png", 510.791351f, 596.860596f, 910.791351f, Scale::Axis, false, 255,
     P::kNotOffered},
};

// The tools, made once the cream bottle is on its way.
const Placement kTools[] = {
    {one<&P::eggBeater>, "rotary_egg_beater.png", 443.901215f, 518.988525f, 910, Scale::Axis, false, 255,
     P::kNotOffered},
    {one<&P::stoveSwitch>, "CloseNormal.png", 526.765137f, 180.544434f, {}, Scale::Uniform, false, 0, P::kNotOffered},
};

// The stove switch sits higher on tall phones, before and after it is switched on.
struct SwitchPlace {
  Vec2 usual, tall;
};
constexpr SwitchPlace kSwitchOn{{523.77002f, 203.506714f}, {548.768372f, 228.53949f}};
constexpr Vec2 kSwitchOffTall{548.768372f, 208.53949f};

// The pouring frames, read when the bench is built so a tap never waits for the disk.
struct Pour {
  const char* pattern;  // "%s" is the flavour name, "%d" the frame number
  int frames;
  float delay;
};
constexpr Pour kCreamPour{"cream_ani_%d.png", 5, 0.2f};
constexpr Pour kJuicePour{"%s_juice_ani_%d.png", 11, 0.2f};
constexpr Pour kSugarSift{"suger_ani_%d.png", 4, 0.2f};
constexpr Pour kMilkPour{"milk_ani_%d.png", 5, 0.2f};
constexpr Pour kVanillaPour{"vanila_ani_%d.png", 11, 0.1f};
constexpr Pour kPours[] = {kCreamPour, kJuicePour, kSugarSift, kMilkPour, kVanillaPour};

// The tap targets at touch end, tested in this order; the next button comes after them.
struct TapTarget {
  Sprite* P::*item;
  void (P::*fire)();
};
constexpr TapTarget kTapTargets[] = {
    {&P::creamBottle, &P::pourCream}, {&P::juiceGlass, &P::pourJuice},      {&P::sugarBottle, &P::siftSugar},
    {&P::milkBottle, &P::pourMilk},   {&P::vanillaBottle, &P::pourVanilla}, {&P::stoveSwitch, &P::switchStoveOn},
};

// Stirring: a fade lasts 0.02 s per step of opacity still missing; each spin turns at 100 degrees per second.
constexpr float kSecondsPerOpacityStep = 0.02f;

// --- the small shared animations -------------------------------------------------------------

bool idle(const Sprite* s) {
  return s->getNumberOfRunningActions() == 0;
}

void click() {
  AudioEngine::get().playEffect("Button_Click.mp3");
}

// Hidden and out of play, at once.
Action* sendAway() {
  return Sequence::create(Hide::create(), MoveTo::create(0, kOffScreen));
}

Animate* frames(const std::string& pattern, const Pour& pour) {
  return Animate::create(Animation::fromPattern(pattern, 1, pour.frames, pour.delay));
}

// A pour sprite shows half a second after the tap, plays its frames `passes` times and leaves.
void playPour(Sprite* pour, const std::string& pattern, const Pour& frameSet, int passes = 1, float wait = 0.5f) {
  std::vector<Action*> steps{DelayTime::create(wait), Show::create()};
  for (int i = 0; i < passes; ++i) steps.push_back(frames(pattern, frameSet));
  steps.push_back(sendAway());
  pour->runAction(Sequence::create(steps));
}

// A container layer grows from nothing to its full size.
void grow(Sprite* layer, float wait, float duration) {
  layer->runAction(Sequence::create(DelayTime::create(wait), ScaleTo::create(duration, screen::uniform())));
}

// A bottle tilts towards the container, waits while it pours and leaves.
void tilt(Sprite* item, float angle, float wait) {
  item->runAction(Sequence::create(RotateTo::create(0.5f, angle), DelayTime::create(wait), sendAway()));
}

void spin(Sprite* layer) {
  layer->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
}

void fadeToOpaque(Sprite* layer) {
  layer->runAction(FadeTo::create((255 - layer->getOpacity()) * kSecondsPerOpacityStep, 255));
}

}  // namespace

// --- building the bench ----------------------------------------------------------------------

void PlayArea_3::CreatePlayArea() {
  selectedItem = kNothing;

  auto place = [this](std::span<const Placement> rows) {
    for (const Placement& row : rows) {
      Sprite* s = Sprite::create(flavoured(row.image));
      s->setPosition(at(row.x, row.y));
      if (row.parkedX) s->setPosition(at(*row.parkedX, row.y));
      switch (row.scale) {
        case Scale::Uniform:
          uniformScale(s);
          break;
        case Scale::Axis:
          axisScale(s);
          break;
        case Scale::Nothing:
          s->setScale(0);
          break;
        case Scale::UniformTenth:
          uniformScale(s, 0.1f);
          break;
      }
      s->setVisible(!row.hidden);
      s->setOpacity(row.opacity);
      if (row.state != kNoState) s->setTag(row.state);
      addChild(s, 0);
      row.slot(*this) = s;
    }
  };
  place(kBench);
  slideIn(creamBottle, 1);
  place(kTools);
  if (isIPhone5) stoveSwitch->setPosition(at(kSwitchOffTall.x, kSwitchOffTall.y));

  for (const Pour& pour : kPours) {
    Animation animation = Animation::fromPattern(flavoured(pour.pattern), 1, pour.frames, pour.delay);
    for (const std::string& frame : animation.frames()) TextureCache::get().addImage(frame);
  }
  TextureCache::get().addImage("cracked_egg.png");
  TextureCache::get().addImage("induction_on.png");
  StepHint::attach(this, [this] { return mixingHint(*this); });
}

Vec2 PlayArea_3::workingPosition(const Sprite* item) {
  for (std::span<const Placement> rows : {std::span<const Placement>(kBench), std::span<const Placement>(kTools)})
    for (const Placement& row : rows)
      if (row.slot(*this) == item) return at(row.x, row.y);
  return item->getPosition();
}

// The item is offered at once, but stays busy, and so untouchable, until it has arrived.
void PlayArea_3::slideIn(Sprite* item, float wait) {
  item->runAction(Sequence::create(DelayTime::create(wait), MoveTo::create(0.5f, workingPosition(item))));
  item->setTag(kOffered);
}

// The new text vanishes at once and fades in after `labelWait`, with its banner blinking behind it.
// The words are spoken once they show and what they name has come into view.
void PlayArea_3::refreshBanner(const char* text, const Node* named, float bannerWait, float labelWait) {
  instructionLabel->setString(text);
  speakBannerWhenSeen(named, labelWait);
  instructionBanner->runAction(
      Sequence::create(FadeOut::create(0.1f), DelayTime::create(bannerWait), FadeIn::create(0.5f)));
  instructionLabel->runAction(Sequence::create(FadeOut::create(0), DelayTime::create(labelWait), FadeIn::create(0.5f)));
}

// --- the taps --------------------------------------------------------------------------------

void PlayArea_3::pourCream() {
  sfx::play(sfx::kPourCream);
  tilt(creamBottle, -80, 1);
  playPour(creamPour, kCreamPour.pattern, kCreamPour);
  setToucheOff(3);
  slideIn(juiceGlass, 2.5f);
  creamBottle->setTag(kUsed);
  refreshBanner("Tap on juice bottle to pour", juiceGlass, 2.5f, 2.6f);
  grow(creamLayer, 0.5f, 1.0f);
}

void PlayArea_3::pourJuice() {
  sfx::play(sfx::kPourJuice);
  juiceGlass->runAction(Sequence::create(RotateTo::create(0.5f, -40), sendAway()));
  juicePouringGlass->runAction(Sequence::create(DelayTime::create(0.5f), Show::create(), DelayTime::create(2.2f),
                                                MoveTo::create(0, kOffScreen)));
  playPour(juicePour, flavoured(kJuicePour.pattern), kJuicePour);
  setToucheOff(4);
  slideIn(sugarBottle, 3.5f);
  juiceGlass->setTag(kUsed);
  refreshBanner("Tap on sugar bottle to sift the sugar powder", sugarBottle, 2.5f, 2.6f);
  grow(juiceLayer, 0.5f, 2.2f);
}

// The bottle is shaken four times over 2.4 s; it is sent away after 1.6 s and
// its last shakes run unseen.
void PlayArea_3::siftSugar() {
  sfx::play(sfx::kSugar);
  Vec2 up = at(388.991425f, 605.911438f), down = at(388.991425f, 565.911438f);
  sugarBottle->runAction(Sequence::create(DelayTime::create(1.6f), sendAway()));
  sugarBottle->runAction(Repeat::create(Sequence::create(MoveTo::create(0.3f, up), MoveTo::create(0.3f, down)), 4));
  playPour(sugarSift, kSugarSift.pattern, kSugarSift, 2, 0.1f);
  setToucheOff(3);
  for (Sprite* e : eggs) {
    e->runAction(Sequence::create(DelayTime::create(2), MoveTo::create(0.5f, workingPosition(e))));
    e->setTag(kOffered);
  }
  sugarBottle->setTag(kUsed);
  // The eggs come in side by side, the one on the right the last to be wholly in view.
  refreshBanner("Please put all the eggs into the pan!", eggs[2], 2.5f, 2.6f);
  grow(sugarLayer, 0.1f, 1.6f);
}

// Milk and vanilla add nothing to the container; only their frames show them.
void PlayArea_3::pourMilk() {
  sfx::play(sfx::kPourMilk);
  tilt(milkBottle, -40, 1);
  playPour(milkPour, kMilkPour.pattern, kMilkPour);
  setToucheOff(3);
  refreshBanner("Tap on vanilla bottle to pour", vanillaBottle, 2.5f, 2.6f);
  slideIn(vanillaBottle, 2.5f);
  milkBottle->setTag(kUsed);
}

void PlayArea_3::pourVanilla() {
  sfx::play(sfx::kPourVanilla);
  tilt(vanillaBottle, -40, 1.1f);
  playPour(vanillaPour, kVanillaPour.pattern, kVanillaPour);
  setToucheOff(3);
  refreshBanner("Tap on switch to turn on the stove!", stoveSprite, 2.5f, 2.6f);
  stoveSwitch->setTag(kOffered);  // it stays where it is, unseen
  vanillaBottle->setTag(kUsed);
}

void PlayArea_3::switchStoveOn() {
  sfx::play(sfx::kStoveOn);
  stoveSwitch->setImageFile("induction_on.png");
  stoveSwitch->setOpacity(255);
  Vec2 on = isIPhone5 ? kSwitchOn.tall : kSwitchOn.usual;
  stoveSwitch->setPosition(at(on.x, on.y));
  stoveSwitch->setTag(kUsed);
  refreshBanner("Stir to mix the ingredients", eggBeater, 0.5f, 0.6f);
  slideIn(eggBeater, 0.5f);
}

// --- the drags -------------------------------------------------------------------------------

void PlayArea_3::touchBegan(Vec2 p) {
  // Overlapping eggs give the lowest number: once one is picked, no other can be.
  for (loopIndex = 1; loopIndex <= 3; ++loopIndex) {
    Sprite* e = eggs[loopIndex - 1];
    if (!e->getBoundingBox().containsPoint(p) || e->getTag() != kOffered || !idle(e) || selectedItem != kNothing)
      continue;
    draggedSprite = e;
    dragHomePosition = e->getPosition();
    selectedItem = loopIndex;
    click();
  }
  // The beater may be picked up while it still slides in; its slide goes on.
  if (selectedItem == kNothing && eggBeater->getBoundingBox().containsPoint(p) && eggBeater->getTag() == kOffered) {
    draggedSprite = eggBeater;
    selectedItem = kBeater;
    click();
  }
}

// The frame has already put the dragged sprite under the finger.
void PlayArea_3::touchMoved(Vec2) {
  if (selectedItem >= kEggOne && selectedItem <= kEggThree)
    dropEgg();
  else if (selectedItem == kBeater)
    stir();
}

// The egg drops as soon as it meets a free place; the lowest free place wins. The
// egg cracks at that place, but it is the egg's own open egg that is revealed, at
// its own place: every place is filled once all three eggs are in.
void PlayArea_3::dropEgg() {
  int k = selectedItem;
  Sprite* e = eggs[k - 1];
  auto free = std::find_if(openEggs.begin(), openEggs.end(), [e](const Sprite* place) {
    return !place->isVisible() && place->getBoundingBox().intersectsRect(e->getBoundingBox());
  });
  if (free == openEggs.end()) return;

  draggedSprite = nullptr;
  sfx::play(sfx::kEggCrack);
  e->runAction(Sequence::create(MoveTo::create(0.1f, (*free)->getPosition()), MoveBy::create(0.5f, at(0, 100)),
                                Hide::create(), MoveTo::create(0, kOffScreen)));
  e->setImageFile("cracked_egg.png");
  openEggs[k - 1]->runAction(Sequence::create(Show::create(), ScaleTo::create(0.5f, screen::uniform())));
  e->setTag(kUsed);
  selectedItem = kNothing;

  if (std::all_of(eggs.begin(), eggs.end(), [](const Sprite* s) { return s->getTag() == kUsed; })) {
    slideIn(milkBottle, 1);
    refreshBanner("Tap on milk bottle to pour", milkBottle, 0.9f, 1.0f);
  }
  setToucheOff(1);
}

// Each mix layer fades in only while the beater is over the mix. The second
// layer may start while it still carries the first layer's spin (one running
// action), and starting it adds a second spin to all three spinning layers.
void PlayArea_3::stir() {
  if (!eggBeater->getBoundingBox().intersectsRect(mixLayerOne->getBoundingBox())) {
    stopMixing();
    return;
  }
  Sprite* fading = nullptr;
  if (mixLayerOne->getOpacity() < 255) {
    if (idle(mixLayerOne)) fading = mixLayerOne;
  } else if (mixLayerTwo->getOpacity() < 255) {
    if (mixLayerTwo->getNumberOfRunningActions() <= 1) fading = mixLayerTwo;
  } else {
    completeMix();
    return;
  }
  if (!fading) return;
  fadeToOpaque(fading);
  for (Sprite* layer : {mixLayerOne, mixLayerTwo, creamLayer}) spin(layer);
  if (!whiskSound_) whiskSound_ = AudioEngine::get().playEffect(sfx::kWhiskLoop, true);
}

// The layers stop at the angles they have reached, and the fades keep what they have gained.
void PlayArea_3::stopMixing() {
  for (Sprite* layer : {creamLayer, mixLayerOne, mixLayerTwo}) layer->stopAllActions();
  stopWhisk();
}

void PlayArea_3::stopWhisk() {
  AudioEngine::get().stopEffect(whiskSound_);
  whiskSound_ = 0;
}

// Left in the middle of stirring (the back key), the whisk must not go on turning in the next screen.
PlayArea_3::~PlayArea_3() {
  stopWhisk();
}

void PlayArea_3::completeMix() {
  stopMixing();
  draggedSprite = nullptr;
  nextButton->runAction(Sequence::create(DelayTime::create(0.5f), Show::create()));
  eggBeater->setTag(kUsed);
  selectedItem = kNothing;
  setToucheOff(0.5f);
  instructionBanner->runAction(FadeOut::create(0.5f));
  instructionLabel->runAction(FadeOut::create(0.5f));
}

// The frame forgets the dragged sprite before this step sees the touch end, so
// what was dragged is read from selectedItem, which names it for as long as it is dragged.
Sprite* PlayArea_3::releaseDragged() {
  if (selectedItem == kNothing) return nullptr;
  Sprite* home = nullptr;
  if (selectedItem == kBeater) {
    stopMixing();  // the beater stays where it was let go
  } else {
    home = eggs[selectedItem - 1];
    home->runAction(MoveTo::create(0.1f, dragHomePosition));
  }
  draggedSprite = nullptr;
  selectedItem = kNothing;
  return home;
}

void PlayArea_3::hush() {
  stopWhisk();
}

void PlayArea_3::touchEnded(Vec2 p) {
  Sprite* wentHome = releaseDragged();
  for (const TapTarget& target : kTapTargets) {
    Sprite* item = this->*target.item;
    if (!item->getBoundingBox().containsPoint(p) || item->getTag() != kOffered || !idle(item)) continue;
    click();
    (this->*target.fire)();
    return;
  }
  // An egg tapped, or let go away from the pan: it must be carried all the way in.
  if (!nextButtonBranch(p) && wentHome) notThis(wentHome);
}

PictureList PlayArea_3::pictures() {
  PictureList list = framePictures(3);
  for (std::span<const Placement> rows : {std::span<const Placement>(kBench), std::span<const Placement>(kTools)})
    for (const Placement& p : rows) list.add(p.image);
  for (const Pour& pour : kPours) list.series(pour.pattern, 1, pour.frames);
  return list.add("cracked_egg.png").add("induction_on.png");
}
