#include "steps/frame/StepHint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/Screen.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Compositor.h"

using namespace engine;

namespace {

// Over everything a step draws, its strips (50) and sparkle (100) included.
constexpr int kHintZ = 1000;

// A tap hint: two gentle pulses, the target growing by a tenth at their height.
constexpr float kPulseSeconds = 1.2f;
constexpr int kPulses = 2;
constexpr float kPulseGrowth = 0.1f;

// A drag hint: the hand comes, presses, carries, lets go and goes.
constexpr float kFadeSeconds = 0.3f;
constexpr float kPressSeconds = 0.2f;
constexpr float kHandSpeed = 330.0f;  // design units a second: slow enough to follow
constexpr float kShortestLeg = 0.25f;
constexpr float kPressedScale = 0.88f;
constexpr uint8_t kCarriedOpacity = 150;  // the carried copy is faint: it is not the real thing

// "hint_hand.png" points up and to the left; its fingertip is this point of the picture.
constexpr Vec2 kFingertip{0.25f, 0.95f};

float legSeconds(Vec2 a, Vec2 b) {
  return std::max(kShortestLeg, std::hypot(b.x - a.x, b.y - a.y) / kHandSpeed);
}

float dragSeconds(const std::vector<Vec2>& path) {
  float moving = 0;
  for (size_t i = 1; i < path.size(); ++i) moving += legSeconds(path[i - 1], path[i]);
  // A one-point path is a tap by the hand: pressed twice where the finger should go.
  float presses = path.size() == 1 ? 4 * kPressSeconds : 2 * kPressSeconds;
  return 2 * kFadeSeconds + presses + moving;
}

float smooth(float u) {
  return u * u * (3 - 2 * u);
}

bool visibleUpward(const Node* n) {
  for (; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

}  // namespace

bool readyToUse(const Node* n, int offeredTag) {
  return n && n->getTag() == offeredTag && n->getNumberOfRunningActions() == 0;
}

bool wholeOnScreen(const Node* n) {
  if (!n || !visibleUpward(n)) return false;
  Size s = n->getContentSize();
  Rect b = n->nodeToWorldTransform().applyToRect({0, 0, s.width, s.height});
  Size win = screen::win();
  return b.size.width > 0 && b.size.height > 0 && b.minX() >= -1 && b.minY() >= -1 && b.maxX() <= win.width + 1 &&
         b.maxY() <= win.height + 1;
}

bool HintTarget::sameAs(const HintTarget& o) const {
  if (kind != o.kind || node != o.node || path.size() != o.path.size()) return false;
  for (size_t i = 0; i < path.size(); ++i)
    if (std::abs(path[i].x - o.path[i].x) > 0.5f || std::abs(path[i].y - o.path[i].y) > 0.5f) return false;
  return true;
}

// A copy of a sprite's picture, drawn wherever the hint puts it: the step's sprite
// itself is never touched.
class HintGhost : public Node {
 public:
  static HintGhost* create() { return createNode<HintGhost>(); }
  Sprite* source = nullptr;
  Affine placement;  // the source's content space -> the hint's space
  uint8_t alpha = 255;
  void draw(Compositor& compositor, const Affine& world) override {
    if (!source || !source->getTexture()) return;
    uint8_t o = static_cast<uint8_t>(source->getOpacity() * alpha / 255);
    compositor.drawTexture(*source->getTexture(), world * placement, o, source->getColor(), source->getBlendMode());
  }
};

StepHint* StepHint::attach(Node* step, Finder finder) {
  StepHint* hint = createNode<StepHint>();
  if (!hint) return nullptr;
  hint->finder_ = std::move(finder);
  // It shows the child what to do; a picture of the dessert never shows it.
  hint->setKeptOutOfPictures(true);
  step->addChild(hint, kHintZ);
  return hint;
}

bool StepHint::init() {
  glow_ = Sprite::create("hint_glow.png");
  hand_ = Sprite::create("hint_hand.png");
  ghost_ = HintGhost::create();
  hand_->setAnchorPoint(kFingertip);
  for (Node* n : {static_cast<Node*>(glow_), static_cast<Node*>(ghost_), static_cast<Node*>(hand_)}) {
    n->setVisible(false);
    addChild(n);
  }
  // Hears every touch the step hears, takes none: any touch ends the hint and the wait.
  auto* touches = TouchAllAtOnceListener::create();
  auto calm = [this](const TouchList&) {
    stop();
    idle_ = 0;
  };
  touches->onTouchesBegan = [this](const TouchList&) {
    stop();
    idle_ = 0;
    hurryLeft_ = 0;
  };
  touches->onTouchesMoved = calm;
  touches->onTouchesEnded = calm;
  touches->onTouchesCancelled = calm;
  Engine::get().eventDispatcher().addEventListenerWithSceneGraphPriority(touches, this);
  schedule(&StepHint::tick, 0);
  return true;
}

Rect StepHint::boxOf(Node* n) const {
  Size s = n->getContentSize();
  Affine m = worldToNodeTransform() * n->nodeToWorldTransform();
  return m.applyToRect({0, 0, s.width, s.height});
}

void StepHint::tick(float dt) {
  HintTarget now = finder_ ? finder_() : HintTarget::none();
  // Only what can be seen whole on the screen is hinted: parked items and
  // thumbnails scrolled half away wait until they are in view.
  Size win = screen::win();
  auto onScreen = [&](Vec2 p) { return p.x >= -1 && p.y >= -1 && p.x <= win.width + 1 && p.y <= win.height + 1; };
  bool inView = false;
  if (now.kind == HintTarget::Kind::Tap) {
    inView = wholeOnScreen(now.node);
  } else if (now.kind == HintTarget::Kind::Drag && !now.path.empty()) {
    inView = std::all_of(now.path.begin(), now.path.end(), onScreen);
  }
  bool calm = inView && Engine::get().eventDispatcher().isEnabled() && Engine::get().activeTouches() == 0;
  bool hurried = hurryLeft_ > 0;
  hurryLeft_ = std::max(0.f, hurryLeft_ - dt);
  if (!calm || !now.sameAs(waitingFor_)) {
    waitingFor_ = std::move(now);
    idle_ = 0;
    stop();
    return;
  }
  if (!showing_) {
    idle_ += dt;
    if (idle_ >= kIdleSeconds || hurried) begin(waitingFor_);
    return;
  }
  elapsed_ += dt;
  bool tap = shownTarget_.kind == HintTarget::Kind::Tap;
  float length = tap ? kPulseSeconds * kPulses : dragSeconds(shownTarget_.path);
  if (elapsed_ >= length) {
    // Shown once; another still spell shows it again.
    stop();
    idle_ = 0;
    return;
  }
  tap ? drawTap(elapsed_) : drawDrag(elapsed_);
}

void StepHint::begin(const HintTarget& t) {
  shownTarget_ = t;
  hurryLeft_ = 0;
  held_.reset(t.node);
  showing_ = true;
  elapsed_ = 0;
  ghost_->source = dynamic_cast<Sprite*>(t.node);
  ghost_->setVisible(ghost_->source && visibleUpward(t.node));
  if (t.kind == HintTarget::Kind::Tap) {
    glow_->setVisible(true);
    drawTap(0);
  } else {
    hand_->setVisible(true);
    drawDrag(0);
  }
}

void StepHint::stop() {
  showing_ = false;
  shownTarget_ = {};
  held_.reset();
  glow_->setVisible(false);
  hand_->setVisible(false);
  ghost_->setVisible(false);
  ghost_->source = nullptr;
}

void StepHint::drawTap(float t) {
  float wave = std::sin(std::numbers::pi_v<float> * t / kPulseSeconds);
  float swell = wave * wave;  // 0 -> 1 -> 0 in each pulse
  Node* n = shownTarget_.node;
  Rect b = boxOf(n);
  Vec2 centre{b.midX(), b.midY()};
  // The glow is a soft ring a little larger than the target, brightest at the pulse's height.
  Size g = glow_->getContentSize();
  float reach = std::max(b.size.width, b.size.height) * (1.25f + 0.15f * swell);
  glow_->setPosition(centre);
  glow_->setScale(g.width > 0 ? reach / g.width : 1);
  glow_->setOpacity(static_cast<uint8_t>(90 + 150 * swell));
  if (ghost_->isVisible()) {
    Size s = n->getContentSize();
    float k = 1 + kPulseGrowth * swell;
    Affine grow = Affine::translation(s.width / 2, s.height / 2) * Affine{k, 0, 0, k, 0, 0} *
                  Affine::translation(-s.width / 2, -s.height / 2);
    ghost_->placement = worldToNodeTransform() * n->nodeToWorldTransform() * grow;
    ghost_->alpha = 255;
  }
}

void StepHint::drawDrag(float t) {
  const std::vector<Vec2>& path = shownTarget_.path;
  // The gesture is a row of phases; `within` says how far into the phase of the
  // given length t falls, or moves past it.
  float u = t;
  bool placed = false;
  auto within = [&](float length, float& fraction) {
    if (placed) return false;
    if (u < length) {
      fraction = smooth(u / length);
      placed = true;
      return true;
    }
    u -= length;
    return false;
  };
  Vec2 tip = path.front();
  float pressed = 0, shown = 1, f = 0;
  if (within(kFadeSeconds, f)) shown = f;
  if (path.size() == 1) {
    for (int i = 0; i < 4; ++i)
      if (within(kPressSeconds, f)) pressed = i % 2 == 0 ? f : 1 - f;
  } else {
    if (within(kPressSeconds, f)) pressed = f;
    for (size_t i = 1; i < path.size(); ++i) {
      if (!placed) pressed = 1;
      if (within(legSeconds(path[i - 1], path[i]), f))
        tip = {path[i - 1].x + (path[i].x - path[i - 1].x) * f, path[i - 1].y + (path[i].y - path[i - 1].y) * f};
      else if (!placed)
        tip = path[i];
    }
    if (within(kPressSeconds, f))
      pressed = 1 - f;
    else if (!placed)
      pressed = 0;
  }
  if (within(kFadeSeconds, f)) shown = 1 - f;
  if (!placed) shown = 0;
  hand_->setPosition(tip);
  hand_->setScale(screen::uniform() * (1 - (1 - kPressedScale) * pressed));
  hand_->setOpacity(static_cast<uint8_t>(255 * shown));
  if (ghost_->isVisible()) {
    // The carried copy hangs from the fingertip as the real one does while dragged.
    Node* n = shownTarget_.node;
    Vec2 at =
        convertToNodeSpace(n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition());
    ghost_->placement =
        Affine::translation(tip.x - at.x, tip.y - at.y) * worldToNodeTransform() * n->nodeToWorldTransform();
    ghost_->alpha = static_cast<uint8_t>(kCarriedOpacity * shown);
  }
}
