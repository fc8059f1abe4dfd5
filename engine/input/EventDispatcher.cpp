/*
 * Delivers touches and keys to listeners in the reverse of the running scene's draw order. A
 * dispatch works on a snapshot of the live listeners, holding a reference to each while callbacks
 * run, so one added by a callback is not part of that dispatch. Removal only clears registered_;
 * compact later erases the entry and drops the dispatcher's reference, and it waits until the
 * outermost dispatch has finished.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "engine/app/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/system/Log.h"

namespace engine {

Vec2 Touch::getLocation() const { return Engine::get().convertToDesign(current_); }
Vec2 Touch::getStartLocation() const { return Engine::get().convertToDesign(start_); }

namespace {
template <class T>
T* handOver() {
  T* l = new T;
  // The pool now owns the first reference, so a listener that is neither registered nor retained
  // dies at the next drain.
  l->autorelease();
  return l;
}

// Draw order of the tree: negative z-order children, the node itself, then the rest.
void collectDrawOrder(Node* node, std::unordered_map<const Node*, size_t>& order) {
  const auto& kids = node->getChildren();
  size_t i = 0;
  // Relies on children being sorted by z-order, since the scan stops at the first one that is not
  // negative.
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collectDrawOrder(kids[i], order);
  // The map's size is the running index: with children at z -1 and 2, the first gets 0, the node 1
  // and the second 2.
  order.emplace(node, order.size());
  for (; i < kids.size(); ++i) collectDrawOrder(kids[i], order);
}
}  // namespace

TouchAllAtOnceListener* TouchAllAtOnceListener::create() { return handOver<TouchAllAtOnceListener>(); }
TouchOneByOneListener* TouchOneByOneListener::create() { return handOver<TouchOneByOneListener>(); }
KeyboardListener* KeyboardListener::create() { return handOver<KeyboardListener>(); }

// Going through the normal removal also clears node_ in listeners that somebody else still holds.
EventDispatcher::~EventDispatcher() { removeAllListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  // A registered listener stays with its first node; adding it again does nothing until it has
  // been removed.
  if (!listener || !node || listener->registered_) return;
  listener->retain();
  listener->node_ = node;
  listener->registered_ = true;
  // On a node that is not running yet the listener starts paused and hears nothing until
  // resumeListenersForNode is called.
  listener->paused_ = !node->isRunning();
  listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener || !listener->registered_) return;
  listener->registered_ = false;
  if (!dispatching_) compact();
}

void EventDispatcher::removeListenersForNode(const Node* node) {
  for (EventListener* l : listeners_)
    if (l->node_ == node) l->registered_ = false;
  if (!dispatching_) compact();
}

void EventDispatcher::removeAllListeners() {
  for (EventListener* l : listeners_) l->registered_ = false;
  if (!dispatching_) compact();
}

void EventDispatcher::pauseListenersForNode(const Node* node) {
  for (EventListener* l : listeners_)
    if (l->node_ == node) l->paused_ = true;
}

void EventDispatcher::resumeListenersForNode(const Node* node) {
  for (EventListener* l : listeners_)
    if (l->node_ == node) l->paused_ = false;
}

void EventDispatcher::compact() {
  std::vector<EventListener*> gone;
  auto it = std::remove_if(listeners_.begin(), listeners_.end(), [&](EventListener* l) {
    if (l->registered_) return false;
    // Collected here because the tail that remove_if leaves behind no longer holds the removed
    // pointers reliably.
    gone.push_back(l);
    return true;
  });
  listeners_.erase(it, listeners_.end());
  // Released only after the erase: the last release destroys the listener and whatever its
  // callbacks captured, and by then listeners_ is consistent again.
  for (EventListener* l : gone) {
    l->node_ = nullptr;
    l->release();
  }
}

std::vector<EventListener*> EventDispatcher::liveListenersInOrder() const {
  std::vector<EventListener*> live;
  Node* scene = Engine::get().getRunningScene();
  if (!scene) return live;
  std::unordered_map<const Node*, size_t> order;
  collectDrawOrder(scene, order);
  for (EventListener* l : listeners_) {
    if (!l->registered_ || l->paused_ || !l->enabled_ || !l->node_) continue;
    // The order check also protects the sort below, where at() would throw for a node outside the
    // running scene.
    if (!l->node_->isRunning() || !order.count(l->node_)) continue;
    live.push_back(l);
  }
  // Top-most first; listeners of one node in the order they were added.
  std::stable_sort(live.begin(), live.end(),
                   [&](EventListener* a, EventListener* b) { return order.at(a->node_) > order.at(b->node_); });
  return live;
}

void EventDispatcher::dispatchTouches(TouchPhase phase, const TouchList& touches) {
  if (!enabled_ || touches.empty()) return;
  // Where a finger comes down and lifts, for the trace: a run can then be read
  // as touches and what answered them. Moves would drown everything else.
  if (trace::enabled() && (phase == TouchPhase::Began || phase == TouchPhase::Ended)) {
    char where[64];
    Vec2 p = touches.back()->getLocation();
    std::snprintf(where, sizeof where, " %.1f %.1f", p.x, p.y);
    trace::emit("touch", (phase == TouchPhase::Began ? "began" : "ended") + std::string(where));
  }
  // A counter, not a flag, because a callback may start another dispatch; the inner one must not
  // compact the list.
  ++dispatching_;
  std::vector<EventListener*> live = liveListenersInOrder();
  for (EventListener* l : live) l->retain();

  // One-by-one listeners first: they may claim and swallow touches.
  TouchList rest = touches;
  for (EventListener* l : live) {
    auto* one = dynamic_cast<TouchOneByOneListener*>(l);
    if (!one) continue;
    TouchList next;
    for (Touch* t : rest) {
      bool taken = false;
      // Checked for each touch, as the callback for the previous one may have removed this
      // listener or switched input off; the remaining touches pass on untouched.
      if (!one->registered_ || !enabled_) {
        next.push_back(t);
        continue;
      }
      auto claimed = std::find(one->claimed_.begin(), one->claimed_.end(), t->getId());
      if (phase == TouchPhase::Began && claimed != one->claimed_.end()) {
        // A claim whose end never arrived (input was off when the finger lifted) is stale.
        one->claimed_.erase(claimed);
        // The erase invalidated the iterator, so it is set to a valid value again.
        claimed = one->claimed_.end();
      }
      if (phase == TouchPhase::Began) {
        // Without a began callback that returns true there is no claim, and the listener hears
        // nothing more of this touch.
        if (one->onTouchBegan && one->onTouchBegan(t)) {
          one->claimed_.push_back(t->getId());
          taken = one->swallow_;
        }
      } else if (claimed != one->claimed_.end()) {
        // Claiming and swallowing are separate: a listener that does not swallow still follows its
        // touch, while the listeners below see it too.
        taken = one->swallow_;
        // The claim goes before the callback runs, because a callback that dispatches again could
        // change claimed_ and leave the iterator dangling.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) one->claimed_.erase(claimed);
        if (phase == TouchPhase::Moved && one->onTouchMoved) one->onTouchMoved(t);
        if (phase == TouchPhase::Ended && one->onTouchEnded) one->onTouchEnded(t);
        if (phase == TouchPhase::Cancelled && one->onTouchCancelled) one->onTouchCancelled(t);
      }
      if (!taken) next.push_back(t);
    }
    rest.swap(next);
  }

  // When every touch was swallowed, the all-at-once listeners are not called at all, so they never
  // get an empty list.
  if (!rest.empty()) {
    for (EventListener* l : live) {
      auto* all = dynamic_cast<TouchAllAtOnceListener*>(l);
      // A callback may have switched input off or removed this listener.
      if (!all || !all->registered_ || !enabled_) continue;
      switch (phase) {
        case TouchPhase::Began:
          if (all->onTouchesBegan) all->onTouchesBegan(rest);
          break;
        case TouchPhase::Moved:
          if (all->onTouchesMoved) all->onTouchesMoved(rest);
          break;
        case TouchPhase::Ended:
          if (all->onTouchesEnded) all->onTouchesEnded(rest);
          break;
        case TouchPhase::Cancelled:
          if (all->onTouchesCancelled) all->onTouchesCancelled(rest);
          break;
      }
    }
  }
  for (EventListener* l : live) l->release();
  --dispatching_;
  if (!dispatching_) compact();
}

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
  if (!enabled_) return;
  ++dispatching_;
  std::vector<EventListener*> live = liveListenersInOrder();
  for (EventListener* l : live) l->retain();
  // Keys are not claimed or swallowed: each live keyboard listener gets the key, top-most first,
  // unless a callback removes it or switches input off.
  for (EventListener* l : live) {
    auto* k = dynamic_cast<KeyboardListener*>(l);
    if (!k || !k->registered_ || !enabled_) continue;
    if (pressed && k->onKeyPressed) k->onKeyPressed(code);
    if (!pressed && k->onKeyReleased) k->onKeyReleased(code);
  }
  // The snapshot's references go first; compact then drops the dispatcher's own for listeners
  // removed meanwhile.
  for (EventListener* l : live) l->release();
  --dispatching_;
  if (!dispatching_) compact();
}

}  // namespace engine
