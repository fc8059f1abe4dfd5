#include "steps/frame/StepAnswer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "app/Screen.h"
#include "app/Sounds.h"
#include "engine/nodes/ScrollView.h"
#include "engine/render/Texture.h"
#include "steps/frame/StepHint.h"

using namespace engine;

namespace {

// Under the hint (1000), over everything else a step draws.
constexpr int kAnswerZ = 990;

// The wobble: three swings dying away, turning about the foot of the object as a
// jelly on a plate would. Small things turn further than big ones, so that no
// edge travels much more than a finger's width.
constexpr float kSwings = 3;
constexpr float kMostDegrees = 8, kLeastDegrees = 1.5f;
constexpr float kEdgeTravel = 14;  // design units at the far edge, at the first swing

// The ring: grows from a fingertip to a palm and fades.
constexpr int kRingPixels = 96;
constexpr float kRingFrom = 0.35f, kRingTo = 1.5f;
constexpr uint8_t kRingOpacity = 235;
constexpr float kRingEdgeFade = 8;  // pixels

// A picture covering this much of the screen both ways is scenery, not a thing to touch.
constexpr float kSceneryShare = 0.6f;

// A soft white ring in a faint warm shadow, so it shows on a pale wall and on the
// wooden table alike; premultiplied, made here so no file is needed.
Texture* makeRing() {
  std::vector<uint32_t> px(static_cast<size_t>(kRingPixels) * kRingPixels);
  float c = (kRingPixels - 1) / 2.0f, r = kRingPixels * 0.34f, width = kRingPixels * 0.045f;
  constexpr float kShadow[3] = {110, 70, 40};
  for (int y = 0; y < kRingPixels; ++y)
    for (int x = 0; x < kRingPixels; ++x) {
      float from = std::hypot(x - c, y - c), d = from - r;
      // The shadow's tail fades out before the picture's edge, or its square would show.
      float edge = std::clamp((c - from) / kRingEdgeFade, 0.f, 1.f);
      edge = edge * edge * (3 - 2 * edge);
      float white = std::exp(-(d * d) / (2 * width * width)) * edge;
      float shadow = 0.5f * std::exp(-(d * d) / (2 * 6.25f * width * width)) * (1 - white) * edge;
      auto channel = [&](float shade) { return static_cast<uint32_t>(std::lround(255 * white + shade * shadow)); };
      auto a = static_cast<uint32_t>(std::lround(255 * (white + shadow)));
      px[static_cast<size_t>(y) * kRingPixels + x] =
          a << 24 | channel(kShadow[0]) << 16 | channel(kShadow[1]) << 8 | channel(kShadow[2]);
    }
  return Texture::createWithPixels(kRingPixels, kRingPixels, std::move(px));
}

// Made once and kept, when the first tap on nothing asks for it: every step has its
// ring, and working out its soft edges pixel by pixel was a fifth of a step's build
// on a phone.
Texture* sharedRing() {
  static Texture* const ring = [] {
    Texture* t = makeRing();
    if (t) t->retain();
    return t;
  }();
  return ring;
}

bool shownAndSized(const Node* n) {
  return n->isVisible() && n->getScaleX() != 0 && n->getScaleY() != 0;
}

// Depth first, in reverse drawing order: children drawn over the node first, then
// its own picture, then the children drawn under it.
Node* topmostAt(Node* n, Vec2 world, std::initializer_list<Node*> ignored) {
  if (!shownAndSized(n) || std::find(ignored.begin(), ignored.end(), n) != ignored.end()) return nullptr;
  if (dynamic_cast<StepAnswer*>(n) || dynamic_cast<StepHint*>(n)) return nullptr;
  // A strip shows only what lies inside its window.
  if (auto* strip = dynamic_cast<ScrollView*>(n)) {
    Vec2 local = strip->convertToNodeSpace(world);
    Size view = strip->getViewSize();
    if (local.x < 0 || local.y < 0 || local.x > view.width || local.y > view.height) return nullptr;
  }
  const auto& kids = n->getChildren();
  size_t under = 0;
  while (under < kids.size() && kids[under]->getLocalZOrder() < 0) ++under;
  for (size_t i = kids.size(); i-- > under;)
    if (Node* hit = topmostAt(kids[i], world, ignored)) return hit;
  auto* sprite = dynamic_cast<Sprite*>(n);
  if (sprite && sprite->getTexture() && sprite->getOpacity() > 0) {
    Size s = sprite->getContentSize();
    Vec2 local = sprite->convertToNodeSpace(world);
    if (local.x >= 0 && local.y >= 0 && local.x <= s.width && local.y <= s.height) {
      Rect box = sprite->getBoundingBox();
      Size win = screen::win();
      bool scenery = box.size.width > kSceneryShare * win.width && box.size.height > kSceneryShare * win.height;
      return scenery ? nullptr : sprite;
    }
  }
  for (size_t i = under; i-- > 0;)
    if (Node* hit = topmostAt(kids[i], world, ignored)) return hit;
  return nullptr;
}

}  // namespace

StepAnswer* StepAnswer::attach(Node* step) {
  StepAnswer* answer = createNode<StepAnswer>();
  if (!answer) return nullptr;
  // The ring answers a finger on the screen; it is never part of a picture of the game.
  answer->setKeptOutOfPictures(true);
  step->addChild(answer, kAnswerZ);
  return answer;
}

bool StepAnswer::init() {
  ring_ = Sprite::create();
  ring_->setVisible(false);
  addChild(ring_);
  schedule(&StepAnswer::tick, 0);
  return true;
}

StepAnswer::~StepAnswer() { stopWobble(); }

Node* StepAnswer::objectAt(Node* step, Vec2 p, std::initializer_list<Node*> ignored) {
  Vec2 world = step->convertToWorldSpace(p);
  const auto& kids = step->getChildren();
  for (size_t i = kids.size(); i-- > 0;)
    if (Node* hit = topmostAt(kids[i], world, ignored)) return hit;
  return nullptr;
}

StepHint* StepAnswer::hint() const {
  if (!getParent()) return nullptr;
  for (Node* n : getParent()->getChildren())
    if (auto* h = dynamic_cast<StepHint*>(n)) return h;
  return nullptr;
}

void StepAnswer::answer(Vec2 at, Node* touched) {
  sfx::play(sfx::kNotThis);
  stopWobble();
  rippleAge_ = -1;
  ring_->setVisible(false);
  if (touched) {
    wobbling_.reset(touched);
    wobbleAge_ = 0;
    Rect box = touched->getBoundingBox();
    float reach = std::max({box.size.width, box.size.height, 1.f});
    float degrees = kEdgeTravel / reach * 180 / std::numbers::pi_v<float>;
    wobbleDegrees_ = std::clamp(degrees, kLeastDegrees, kMostDegrees);
  } else {
    rippleAge_ = 0;
    if (!ring_->getTexture()) ring_->setTexture(sharedRing());
    ring_->setPosition(convertToNodeSpace(getParent()->convertToWorldSpace(at)));
  }
  tick(0);
  if (++tries_ >= kTriesBeforeHint) {
    tries_ = 0;
    if (StepHint* h = hint()) h->hurry();
  }
}

void StepAnswer::stopWobble() {
  if (wobbling_) wobbling_->clearLookNudge();
  wobbling_.reset();
}

void StepAnswer::tick(float dt) {
  if (wobbling_) {
    wobbleAge_ += dt;
    // Taken out of the step meanwhile (a scene change, a removed scoop): let it go.
    if (wobbleAge_ >= kWobbleSeconds || !wobbling_->getParent()) {
      stopWobble();
    } else {
      float u = wobbleAge_ / kWobbleSeconds;
      float swing = std::sin(2 * std::numbers::pi_v<float> * kSwings * u) * (1 - u);
      float a = wobbleDegrees_ * swing * std::numbers::pi_v<float> / 180;
      // About the middle of its foot, in its parent's space, wherever it stands now.
      Rect box = wobbling_->getBoundingBox();
      Vec2 foot{box.midX(), box.minY()};
      Affine turn{std::cos(a), std::sin(a), -std::sin(a), std::cos(a), 0, 0};
      wobbling_->setLookNudge(Affine::translation(foot.x, foot.y) * turn * Affine::translation(-foot.x, -foot.y));
    }
  }
  if (rippleAge_ >= 0) {
    rippleAge_ += dt;
    if (rippleAge_ >= kRippleSeconds) {
      rippleAge_ = -1;
      ring_->setVisible(false);
    } else {
      float u = rippleAge_ / kRippleSeconds;
      float grow = 1 - (1 - u) * (1 - u);
      ring_->setVisible(true);
      ring_->setScale(screen::uniform() * (kRingFrom + (kRingTo - kRingFrom) * grow));
      ring_->setOpacity(static_cast<uint8_t>(kRingOpacity * (1 - u)));
    }
  }
}
