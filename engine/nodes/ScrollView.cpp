#include "engine/nodes/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/app/Engine.h"
#include "engine/render/Compositor.h"

namespace engine {

namespace {
bool flat(const Affine& m) {
  return std::abs(m.a * m.d - m.b * m.c) < 1e-12;
}
}  // namespace

ScrollView* ScrollView::create(Size viewSize) {
  ScrollView* v = createNode<ScrollView>();
  if (v) v->setContentSize(viewSize);
  return v;
}

bool ScrollView::init() {
  setAnchorPoint({0, 0});
  container_.reset(Node::create());
  container_->setAnchorPoint({0, 0});
  addChild(container_.get());
  return true;
}

ScrollView::~ScrollView() {
  if (listener_) Engine::get().eventDispatcher().removeEventListener(listener_.get());
}

// --- sizes and offset -----------------------------------------------------------------

void ScrollView::setContentSize(Size s) {
  Node::setContentSize(s);
  if (container_) moveTo(container_->getPositionX());
}

void ScrollView::setInnerSize(Size s) {
  container_->setContentSize(s);
  moveTo(container_->getPositionX());
}

Size ScrollView::getInnerSize() const {
  return container_->getContentSize();
}

float ScrollView::minOffsetX() const {
  return std::min(0.0f, getContentSize().width - container_->getContentSize().width);
}

float ScrollView::clampX(float x) const {
  return std::clamp(x, minOffsetX(), 0.0f);
}

void ScrollView::moveTo(float x) {
  container_->setPosition(clampX(x), 0);
}

Vec2 ScrollView::getContentOffset() const {
  return {container_->getPositionX(), 0};
}

void ScrollView::setContentOffset(Vec2 offset) {
  stopGlide();
  moveTo(offset.x);
}

// --- drawing --------------------------------------------------------------------------

void ScrollView::visit(Compositor& compositor, const Affine& parentWorld) {
  if (!isVisible()) return;
  Affine world = parentWorld * nodeToParentTransform();
  if (flat(world)) return;
  Size view = getContentSize();
  compositor.pushClip(world.applyToRect({0, 0, view.width, view.height}));
  Node::visit(compositor, parentWorld);
  compositor.popClip();
}

// --- touches --------------------------------------------------------------------------

void ScrollView::onEnter() {
  // A strip taken out with cleanup lost its listener; coming back, it needs a new one.
  if (!listener_ || !listener_->isRegistered()) {
    auto* l = TouchOneByOneListener::create();
    // Taps must reach the screen, which picks thumbnails by the content offset.
    l->setSwallowTouches(false);
    l->onTouchBegan = [this](Touch* t) { return touchBegan(t); };
    l->onTouchMoved = [this](Touch* t) { touchMoved(t); };
    l->onTouchEnded = [this](Touch* t) { touchEnded(t); };
    l->onTouchCancelled = [this](Touch* t) { touchCancelled(t); };
    listener_.reset(l);
    Engine::get().eventDispatcher().addEventListenerWithSceneGraphPriority(l, this);
  }
  // A glide resumes where it stood when the strip left the scene.
  clock_ = Engine::get().time();
  Node::onEnter();
}

void ScrollView::onExit() {
  Node::onExit();
  // The finger's end will not reach a strip that has left the scene: forget it, and
  // drop the listener that still counts the touch as its own.
  if (touchId_ >= 0) {
    touchId_ = -1;
    samples_.clear();
    Engine::get().eventDispatcher().removeEventListener(listener_.get());
    listener_.reset();
  }
}

bool ScrollView::isShown() const {
  for (const Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return !flat(nodeToWorldTransform());
}

float ScrollView::localX(const Touch* touch) const {
  return convertToNodeSpace(touch->getLocation()).x;
}

bool ScrollView::touchBegan(Touch* touch) {
  // One finger drags at a time. When no other finger is on the screen, the one we
  // follow lifted while input was off.
  if (touchId_ >= 0 && Engine::get().activeTouches() > 1 && touch->getId() != touchId_) return false;
  touchId_ = -1;
  if (!isShown()) return false;
  Vec2 p = convertToNodeSpace(touch->getLocation());
  Size view = getContentSize();
  if (!Rect(0, 0, view.width, view.height).containsPoint(p)) return false;
  // Touching a gliding strip catches it.
  stopGlide();
  touchId_ = touch->getId();
  lastFingerX_ = p.x;
  samples_.clear();
  samples_.emplace_back(Engine::get().time(), container_->getPositionX());
  return true;
}

void ScrollView::touchMoved(Touch* touch) {
  if (touch->getId() != touchId_) return;
  // Closed under the finger: the drag ends where it stands.
  if (!isShown()) {
    touchId_ = -1;
    samples_.clear();
    return;
  }
  float x = localX(touch);
  moveTo(container_->getPositionX() + (x - lastFingerX_));
  lastFingerX_ = x;
  double now = Engine::get().time();
  samples_.emplace_back(now, container_->getPositionX());
  // Keep the newest sample at or before the flick window's start, and all after it.
  while (samples_.size() > 2 && samples_[1].first <= now - kFlickWindow) samples_.pop_front();
}

void ScrollView::touchEnded(Touch* touch) {
  if (touch->getId() != touchId_) return;
  touchMoved(touch);
  touchId_ = -1;
  if (samples_.empty()) return;
  double now = Engine::get().time();
  auto [then, fromX] = samples_.front();
  samples_.clear();
  if (now - then < 1e-6) return;
  float v = static_cast<float>((container_->getPositionX() - fromX) / (now - then));
  float x = container_->getPositionX();
  // A flick into the end the strip already stands at goes nowhere.
  if (std::abs(v) < kGlideStopSpeed || (v > 0 && x >= 0) || (v < 0 && x <= minOffsetX())) return;
  velocity_ = v;
  clock_ = now;
  schedule(&ScrollView::glide, 0);
}

void ScrollView::touchCancelled(Touch* touch) {
  if (touch->getId() != touchId_) return;
  touchId_ = -1;
  samples_.clear();
}

// --- gliding --------------------------------------------------------------------------

void ScrollView::glide(float) {
  double now = Engine::get().time();
  auto dt = static_cast<float>(std::max(0.0, now - clock_));
  clock_ = now;
  // The exact path of an exponentially slowing speed, so any frame rate glides as far.
  float decay = std::exp(-dt / kGlideTimeConstant);
  float wanted = container_->getPositionX() + velocity_ * kGlideTimeConstant * (1 - decay);
  velocity_ *= decay;
  moveTo(wanted);
  if (container_->getPositionX() != wanted || std::abs(velocity_) < kGlideStopSpeed) stopGlide();
}

void ScrollView::stopGlide() {
  velocity_ = 0;
  unschedule(&ScrollView::glide);
}

}  // namespace engine
