// The cutting step is data: where each object lies, what each of the four cuts
// asks of a touch and what it changes, and the knife's demonstration loops.
// The touch handlers walk these tables once for every cut.
#include "steps/prep/PlayArea_1.h"

#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "app/GameState.h"
#include "app/Screen.h"
#include "app/Sounds.h"
#include "engine/actions/Action.h"
#include "engine/audio/AudioEngine.h"
#include "steps/frame/StepHint.h"

using namespace engine;

GLACETTE_STEP_FACTORY(PlayArea_1)

namespace {

using P = PlayArea_1;
using Member = Sprite* P::*;

// --- the layout ----------------------------------------------------------------------------

constexpr int kNoState = -1;

struct Placement {
  Member sprite;
  const char* image;  // "%s" is the flavour name
  float x, y;
  bool uniform;  // else the axis scale
  float rotation;
  uint8_t opacity;
  int state;  // the piece state in the tag; guides and the knife have none
};

// In drawing order, all at z-order 0; the banner comes before them and the next button after.
const Placement kLayout[] = {
    {&P::plate, "PA_Plate_bg_1.png", 384, 440, true, 0, 255, kNoState},
    {&P::wholeFruit, "%s_full.png", 391, 520, true, 0, 255, P::kReady},
    {&P::toppedFruit, "%s_uppercut.png", 391, 520, true, 0, 0, P::kWaiting},
    {&P::leftHalf, "%s_half.png", 290, 520, true, 0, 0, P::kWaiting},
    {&P::rightHalf, "%s_half.png", 492, 520, true, 0, 0, P::kWaiting},
    {&P::leftHalfHalf, "%s_half_half.png", 290, 520, true, 0, 0, P::kWaiting},
    {&P::rightHalfHalf, "%s_half_half.png", 492, 520, true, 0, 0, P::kWaiting},
    {&P::topCutGuide, "DotedLine.png", 379, 582, false, 0, 255, kNoState},
    {&P::centreCutGuide, "DotedLine.png", 383.001f, 495.028f, false, 90, 0, kNoState},
    {&P::leftCutGuide, "DotedLine.png", 284.164f, 493.031f, false, 90, 0, kNoState},
    {&P::rightCutGuide, "DotedLine.png", 486.831f, 493.031f, false, 90, 0, kNoState},
    {&P::knife, "knife.png", 245.228f, 584.864f, false, -45, 255, kNoState},
};

// Chocolate is finished after the top cut: everything the later cuts need is parked.
const Member kParkedForChocolate[] = {
    &P::leftHalf,       &P::leftHalfHalf, &P::rightHalf,     &P::rightHalfHalf,
    &P::centreCutGuide, &P::leftCutGuide, &P::rightCutGuide,
};

// --- the knife's demonstration loops ---------------------------------------------------------

// One leg of a loop: the knife is shown or hidden, then moves to the point over 1 s.
struct Leg {
  bool shown;
  float x, y;
};

using Stroke = std::span<const Leg>;

constexpr Leg kTopLegs[] = {{true, 504.801f, 584.864f}, {false, 245.228f, 584.864f}};
constexpr Leg kCentreLegs[] = {{true, 385.996f, 358.253f}, {false, 385.996f, 631.803f}};
constexpr Leg kBothHalvesLegs[] = {
    {true, 283.165f, 358.253f},
    {false, 488.827f, 631.803f},
    {true, 488.827f, 358.253f},
    {false, 283.165f, 631.803f},
};
constexpr Leg kRightHalfLegs[] = {{true, 488.827f, 358.253f}, {false, 488.827f, 631.803f}};
constexpr Leg kLeftHalfLegs[] = {{true, 283.165f, 358.253f}, {false, 283.165f, 631.803f}};

constexpr Stroke kStrokeT{kTopLegs};
constexpr Stroke kStrokeV{kCentreLegs};
constexpr Stroke kStrokeRL{kBothHalvesLegs};
constexpr Stroke kStrokeR{kRightHalfLegs};
constexpr Stroke kStrokeL{kLeftHalfLegs};

constexpr float kLegSeconds = 1;

// --- the four cuts ---------------------------------------------------------------------------

enum class Axis { Horizontal, Vertical };

struct Cut {
  Member beginBox;          // the touch must begin inside this sprite
  Member ready;             // ... while this piece is ready
  Member idle[2];           // ... and these have no running action
  bool needsNoOpenAttempt;  // ... and no other attempt is open
  Member guide;             // the stroke is tested inside this sprite
  Axis axis;
  Member removed;
  Member revealed[2];
  Member retired;
  Member started[2];                   // guides that begin to blink
  const char* newText;                 // the banner's new text, if any
  std::optional<float> knifeRotation;  // the knife turns before its demonstration
  const Stroke* knifeStroke;           // the demonstration afterwards, if any
  Member knifeOnlyWhileWaiting;        // ... only while this piece still waits
};

// Chocolate stops after a row's removal, reveal and retirement: its revealed piece is
// finished, and the banner, the guides and the knife stay as they are.
const Cut kCuts[4] = {
    {.beginBox = &P::topCutGuide,
     .ready = &P::wholeFruit,
     .idle = {},
     .needsNoOpenAttempt = true,
     .guide = &P::topCutGuide,
     .axis = Axis::Horizontal,
     .removed = &P::wholeFruit,
     .revealed = {&P::toppedFruit},
     .retired = &P::topCutGuide,
     .started = {&P::centreCutGuide},
     .newText = "Please cut the %s from top to bottom!",
     .knifeRotation = std::nullopt,
     .knifeStroke = &kStrokeV,
     .knifeOnlyWhileWaiting = nullptr},
    {.beginBox = &P::toppedFruit,
     .ready = &P::toppedFruit,
     .idle = {&P::wholeFruit, &P::toppedFruit},
     .needsNoOpenAttempt = false,
     .guide = &P::centreCutGuide,
     .axis = Axis::Vertical,
     .removed = &P::toppedFruit,
     .revealed = {&P::leftHalf, &P::rightHalf},
     .retired = &P::centreCutGuide,
     .started = {&P::leftCutGuide, &P::rightCutGuide},
     .newText = nullptr,
     .knifeRotation = 25.f,
     .knifeStroke = &kStrokeRL,
     .knifeOnlyWhileWaiting = nullptr},
    {.beginBox = &P::leftHalf,
     .ready = &P::leftHalf,
     .idle = {&P::leftHalf, &P::toppedFruit},
     .needsNoOpenAttempt = false,
     .guide = &P::leftCutGuide,
     .axis = Axis::Vertical,
     .removed = &P::leftHalf,
     .revealed = {&P::leftHalfHalf},
     .retired = &P::leftCutGuide,
     .started = {},
     .newText = nullptr,
     .knifeRotation = std::nullopt,
     .knifeStroke = &kStrokeR,
     .knifeOnlyWhileWaiting = &P::rightHalfHalf},
    {.beginBox = &P::rightHalf,
     .ready = &P::rightHalf,
     .idle = {&P::rightHalf, &P::toppedFruit},
     .needsNoOpenAttempt = false,
     .guide = &P::rightCutGuide,
     .axis = Axis::Vertical,
     .removed = &P::rightHalf,
     .revealed = {&P::rightHalfHalf},
     .retired = &P::rightCutGuide,
     .started = {},
     .newText = nullptr,
     .knifeRotation = std::nullopt,
     .knifeStroke = &kStrokeL,
     .knifeOnlyWhileWaiting = &P::leftHalfHalf},
};

// --- the shared animations -------------------------------------------------------------------

void blink(Sprite* guide) {
  guide->runAction(
      RepeatForever::create(Sequence::create(FadeOut::create(0.5f), DelayTime::create(0.1f), FadeIn::create(0.5f))));
}

void remove(Sprite* piece) {
  piece->setTag(PlayArea_1::kCut);
  piece->runAction(Sequence::create(FadeOut::create(0.5f), Hide::create(), MoveTo::create(0, kOffScreen)));
}

// The piece counts as on show at once, but stays busy for the 0.7 s of its fade-in.
void reveal(Sprite* piece, int state) {
  piece->setTag(state);
  piece->runAction(Sequence::create(DelayTime::create(0.2f), FadeIn::create(0.5f)));
}

void retire(Sprite* guide) {
  guide->stopAllActions();
  guide->setVisible(false);
  guide->setPosition(kOffScreen);
}

Action* strokeLoop(const Stroke& stroke) {
  std::vector<Action*> legs;
  for (const Leg& leg : stroke) {
    legs.push_back(leg.shown ? static_cast<Action*>(Show::create()) : Hide::create());
    legs.push_back(MoveTo::create(kLegSeconds, screen::at(leg.x, leg.y)));
  }
  return RepeatForever::create(Sequence::create(legs));
}

// The loop starts from wherever the knife stands, unseen for its first second.
void demonstrate(Sprite* knife, const Stroke& stroke) {
  knife->setOpacity(0);
  knife->runAction(Sequence::create(DelayTime::create(1), FadeIn::create(0)));
  knife->runAction(strokeLoop(stroke));
}

bool idle(const Sprite* s) {
  return s->getNumberOfRunningActions() == 0;
}

}  // namespace

bool PlayArea_1::chocolate() const {
  return current_level == 5;
}

void PlayArea_1::CreatePlayArea() {
  cutMode = 0;
  for (const Placement& p : kLayout) {
    Sprite* s = Sprite::create(flavoured(p.image));
    s->setPosition(at(p.x, p.y));
    if (p.uniform)
      uniformScale(s);
    else
      axisScale(s);
    s->setRotation(p.rotation);
    s->setOpacity(p.opacity);
    if (p.state != kNoState) s->setTag(p.state);
    addChild(s, 0);
    this->*p.sprite = s;
  }
  blink(topCutGuide);
  // Held at the end of its handle, so it turns about the grip.
  knife->setAnchorPoint({0, 0.7f});
  knife->runAction(strokeLoop(kStrokeT));

  if (chocolate())
    for (Member m : kParkedForChocolate) (this->*m)->setPosition(kOffScreen);
  // The knife already shows every cut; once cut, the next button is what is left.
  StepHint::attach(this, [this] { return HintTarget::tapIfShown(nextButton); });
}

void PlayArea_1::touchBegan(Vec2 p) {
  for (int k = 1; k <= 4; ++k) {
    const Cut& cut = kCuts[k - 1];
    if (!(this->*cut.beginBox)->getBoundingBox().containsPoint(p)) continue;
    if ((this->*cut.ready)->getTag() != kReady) continue;
    if (cut.needsNoOpenAttempt && cutMode != 0) continue;
    bool busy = false;
    for (Member m : cut.idle) busy = busy || (m && !idle(this->*m));
    if (busy) continue;

    touchStartPoint = p;
    cutMode = k;
    cutRecognised = false;
    AudioEngine::get().playEffect("Button_Click.mp3");
    return;
  }
}

void PlayArea_1::touchMoved(Vec2 p) {
  if (cutMode < 1 || cutMode > 4 || cutRecognised) return;
  const Cut& cut = kCuts[cutMode - 1];
  if (!(this->*cut.guide)->getBoundingBox().containsPoint(p)) return;
  // 50 design units, scaled to the window along the stroke's axis.
  Vec2 limit = at(50, 50);
  bool farEnough = cut.axis == Axis::Horizontal ? std::abs(p.x - touchStartPoint.x) > limit.x
                                                : std::abs(p.y - touchStartPoint.y) > limit.y;
  if (!farEnough) return;
  cutRecognised = true;
  sfx::play(sfx::kCut);
  knife->stopAllActions();
  knife->setVisible(false);
}

void PlayArea_1::applyCut(int k) {
  const Cut& cut = kCuts[k - 1];
  sfx::play(sfx::kSwap);
  remove(this->*cut.removed);
  for (Member m : cut.revealed)
    if (m) reveal(this->*m, chocolate() ? kFinishedTopped : kReady);
  retire(this->*cut.retired);
  if (chocolate()) return;

  if (cut.newText) {
    instructionLabel->setString(flavoured(cut.newText));
    speakBanner();
  }
  for (Member m : cut.started)
    if (m) blink(this->*m);
  if (cut.knifeRotation) knife->setRotation(*cut.knifeRotation);
  if (cut.knifeStroke && (!cut.knifeOnlyWhileWaiting || (this->*cut.knifeOnlyWhileWaiting)->getTag() == kWaiting))
    demonstrate(knife, *cut.knifeStroke);
}

// Runs at every touch end: once complete, the repeats change nothing that shows.
void PlayArea_1::testCompletion() {
  bool complete = chocolate() ? toppedFruit->getTag() == kFinishedTopped
                              : leftHalfHalf->getTag() == kReady && rightHalfHalf->getTag() == kReady;
  if (!complete) return;
  instructionBanner->runAction(FadeOut::create(0.5f));
  instructionLabel->runAction(FadeOut::create(0.5f));
  nextButton->setVisible(true);
}

void PlayArea_1::touchEnded(Vec2 p) {
  if (cutMode >= 1 && cutMode <= 4 && cutRecognised) applyCut(cutMode);
  // Begun on the piece but too short, or never through its line: the piece answers.
  if (cutMode >= 1 && cutMode <= 4 && !cutRecognised) notThis(this->*kCuts[cutMode - 1].ready);
  testCompletion();
  nextButtonBranch(p);
  cutMode = 0;
  cutRecognised = false;
}

PictureList PlayArea_1::pictures() {
  PictureList list = framePictures(1);
  for (const Placement& p : kLayout) list.add(p.image);
  return list;
}
