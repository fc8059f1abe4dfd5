/*
 * Keeps the tree of nodes and ties each node to the engine's actions, timers and input listeners.
 * A parent holds one reference to each child, taken in insertChild and given back on removal or
 * destruction. Children are sorted only when asked for in order, and transforms are computed
 * afresh on each call. The running state passes down the tree: entering resumes what is attached
 * to a node and then enters its children, leaving pauses it the same way.
 */
#include "engine/core/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/actions/ActionManager.h"
#include "engine/app/Engine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/time/Scheduler.h"

namespace engine {

namespace {
unsigned g_arrivalCounter = 0;
constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
}  // namespace

Node::Node() = default;

Node* Node::create() { return createNode<Node>(); }

Node::~Node() {
  cleanup();
  for (Node* child : children_) {
    // A child held by someone else outlives this node, so its parent pointer must not be left
    // dangling.
    child->parent_ = nullptr;
    child->release();
  }
  children_.clear();
}

// Covers this node alone; children keep their own actions, timers and listeners.
void Node::cleanup() {
  Engine& e = Engine::get();
  e.actionManager().removeAllActionsFromTarget(this);
  e.scheduler().unscheduleAllForTarget(this);
  e.eventDispatcher().removeListenersForNode(this);
}

std::string Node::className() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free. If it fails, the mangled name
  // is used instead.
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                        &std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
  // Keeps what follows the last "::", so engine::Node becomes Node.
  auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

// --- children ----------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->z_ : 0); }

void Node::addChild(Node* child, int z) {
  if (!child || child->parent_ || child == this) return;
  insertChild(child, z);
}

void Node::addChild(Node* child, int z, int tag) {
  if (!child || child->parent_ || child == this) return;
  // Set after the checks, so a refused child keeps its old tag.
  child->tag_ = tag;
  insertChild(child, z);
}

void Node::insertChild(Node* child, int z) {
  child->retain();
  child->parent_ = this;
  child->z_ = z;
  child->arrival_ = ++g_arrivalCounter;
  children_.push_back(child);
  childrenDirty_ = true;
  // Comes last, so the child's onEnter already finds its parent and its place in the list. If this
  // node is not running, its own onEnter will enter the child later.
  if (running_) child->onEnter();
}

void Node::removeChild(Node* child, bool doCleanup) {
  if (!child || child->parent_ != this) return;
  auto it = std::find(children_.begin(), children_.end(), child);
  // While removeAllChildren runs, a child still names this parent but is no longer in the list. A
  // removal asked for by its onExit ends here and does not release it twice.
  if (it == children_.end()) return;
  if (child->running_) child->onExit();
  // Without clean-up, actions and timers stay paused and go on when the node enters a running
  // parent again.
  if (doCleanup) child->cleanup();
  children_.erase(it);
  child->parent_ = nullptr;
  // Must come last, since it may destroy the child.
  child->release();
}

void Node::removeFromParent(bool doCleanup) {
  if (parent_) parent_->removeChild(this, doCleanup);
}

void Node::removeAllChildren(bool doCleanup) {
  std::vector<Node*> old;
  // The list is emptied first, so an onExit that adds children here does not disturb the loop;
  // those children stay.
  old.swap(children_);
  for (Node* child : old) {
    if (child->running_) child->onExit();
    if (doCleanup) child->cleanup();
    child->parent_ = nullptr;
    child->release();
  }
}

Node* Node::getChildByTag(int tag) const {
  // Searches direct children only, in the list's present order, which may not yet be the drawing
  // order.
  for (Node* child : children_)
    if (child->tag_ == tag) return child;
  return nullptr;
}

void Node::sortChildren() const {
  if (!childrenDirty_) return;
  std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    // For example, (z 1, arrival 5), (z 0, arrival 7), (z 1, arrival 6) sort to arrivals 7, 5, 6.
    return a->z_ != b->z_ ? a->z_ < b->z_ : a->arrival_ < b->arrival_;
  });
  childrenDirty_ = false;
}

const std::vector<Node*>& Node::getChildren() const {
  sortChildren();
  // This is the live list, not a copy: adding or removing children while looping over it breaks
  // the loop.
  return children_;
}

void Node::setLocalZOrder(int z) {
  if (z_ == z) return;
  z_ = z;
  if (parent_) parent_->childrenDirty_ = true;
}

// --- space -------------------------------------------------------------------

Affine Node::nodeToParentTransform() const {
  double rad = rotation_ * kDegToRad;
  double cs = std::cos(rad), sn = std::sin(rad);
  // Clockwise rotation in a y-up space.
  Affine t;
  // At 90 degrees and scale 1 this gives a = 0, b = -1, c = 1, d = 0, so (1, 0) maps to (0, -1):
  // right turns to down.
  t.a = scaleX_ * cs;
  t.b = -scaleX_ * sn;
  t.c = scaleY_ * sn;
  t.d = scaleY_ * cs;
  double ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
  // Chosen so that the anchor point lands on position_. With size 100 x 50, anchor (0.5, 0.5),
  // position (200, 100) and no rotation or scaling, the lower-left corner goes to (150, 75).
  t.tx = position_.x - (t.a * ax + t.c * ay);
  t.ty = position_.y - (t.b * ax + t.d * ay);
  return t;
}

Affine Node::nodeToWorldTransform() const {
  Affine t = nodeToParentTransform();
  // Each ancestor multiplies from the left, because the right-hand factor is applied first.
  for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
  return t;
}

Rect Node::getBoundingBox() const {
  return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

// --- actions -------------------------------------------------------------------

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  // The last argument is true outside the running scene; onEnter resumes the target later. Timers
  // are handed over the same way.
  Engine::get().actionManager().addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() { Engine::get().actionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { Engine::get().actionManager().removeAction(action); }

int Node::getNumberOfRunningActions() const {
  return Engine::get().actionManager().numberOfRunningActionsInTarget(this);
}

// --- timers --------------------------------------------------------------------

void Node::scheduleSelector(Selector sel, float interval, unsigned repeat, float delay) {
  Engine::get().scheduler().schedule(this, sel, interval, repeat, delay, !running_);
}

void Node::unscheduleSelector(Selector sel) { Engine::get().scheduler().unschedule(this, sel); }

bool Node::isSelectorScheduled(Selector sel) const { return Engine::get().scheduler().isScheduled(this, sel); }

void Node::unscheduleAllCallbacks() { Engine::get().scheduler().unscheduleAllForTarget(this); }

// --- life ----------------------------------------------------------------------

void Node::onEnter() {
  // Set before the children are entered, so one added by a sibling's onEnter is entered by
  // insertChild, though the copy below lacks it.
  running_ = true;
  Engine& e = Engine::get();
  e.actionManager().resumeTarget(this);
  e.scheduler().resumeTarget(this);
  e.eventDispatcher().resumeListenersForNode(this);
  // Copy: a child's onEnter may add or remove siblings.
  std::vector<Node*> kids = getChildren();
  for (Node* child : kids) {
    // Keeps the child alive through its own onEnter, which may remove it from this node.
    child->retain();
    if (child->parent_ == this && !child->running_) child->onEnter();
    child->release();
  }
}

void Node::onExit() {
  // Cleared first, so a child added during the exit is not entered.
  running_ = false;
  Engine& e = Engine::get();
  e.actionManager().pauseTarget(this);
  e.scheduler().pauseTarget(this);
  e.eventDispatcher().pauseListenersForNode(this);
  std::vector<Node*> kids = getChildren();
  for (Node* child : kids) {
    child->retain();
    if (child->parent_ == this && child->running_) child->onExit();
    child->release();
  }
}

Node* Node::root() {
  // A node without a parent is its own root.
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

}  // namespace engine
