// The single event dispatcher: touches and keys reach listeners attached to
// nodes of the running scene, top-most node first. One switch turns all
// delivery off (transitions use it); listeners go away with their node.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

class EventListener : public Ref {
 public:
  Node* node() const { return node_; }
  bool isRegistered() const { return registered_; }
  bool isPaused() const { return paused_; }
  void setEnabled(bool e) { enabled_ = e; }
  bool isEnabled() const { return enabled_; }

 private:
  friend class EventDispatcher;
  Node* node_ = nullptr;
  bool registered_ = false;
  bool paused_ = true;
  bool enabled_ = true;
};

using TouchList = std::vector<Touch*>;

// Receives every touch of an event together, as one list.
class TouchAllAtOnceListener : public EventListener {
 public:
  static TouchAllAtOnceListener* create();
  std::function<void(const TouchList&)> onTouchesBegan;
  std::function<void(const TouchList&)> onTouchesMoved;
  std::function<void(const TouchList&)> onTouchesEnded;
  std::function<void(const TouchList&)> onTouchesCancelled;
};

// Receives touches one at a time; a touch whose began callback returns true
// belongs to this listener until it ends, and when swallowing, nobody else sees it.
class TouchOneByOneListener : public EventListener {
 public:
  static TouchOneByOneListener* create();
  std::function<bool(Touch*)> onTouchBegan;
  std::function<void(Touch*)> onTouchMoved;
  std::function<void(Touch*)> onTouchEnded;
  std::function<void(Touch*)> onTouchCancelled;
  void setSwallowTouches(bool s) { swallow_ = s; }
  bool swallowsTouches() const { return swallow_; }

 private:
  friend class EventDispatcher;
  bool swallow_ = false;
  std::vector<int> claimed_;
};

class KeyboardListener : public EventListener {
 public:
  static KeyboardListener* create();
  std::function<void(KeyCode)> onKeyPressed;
  std::function<void(KeyCode)> onKeyReleased;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class EventDispatcher {
 public:
  EventDispatcher() = default;
  ~EventDispatcher();
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;

  // Attaches the listener to the node: it hears events while the node is in the running scene.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  void removeEventListener(EventListener* listener);
  void removeListenersForNode(const Node* node);
  void removeAllListeners();
  void pauseListenersForNode(const Node* node);
  void resumeListenersForNode(const Node* node);

  // The one switch for all input.
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }

  void dispatchTouches(TouchPhase phase, const TouchList& touches);
  void dispatchKey(KeyCode code, bool pressed);

  size_t listenerCount() const { return listeners_.size(); }

 private:
  // Listeners that may hear an event now, top-most node first.
  std::vector<EventListener*> liveListenersInOrder() const;
  void compact();

  std::vector<EventListener*> listeners_;
  bool enabled_ = true;
  int dispatching_ = 0;
};

}  // namespace engine
