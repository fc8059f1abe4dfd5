// The scene-graph node: placement, look, children, and the hooks through which
// actions, timers and input listeners attach to it.
#pragma once

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Action;
class Compositor;
class Node;

// A timer callback: a member function of a node taking the time since it last ran.
using Selector = void (Node::*)(float);

class Node : public Ref {
 public:
  // Use the factories (create, createNode): they run init and hand the node over.
  Node();
  static Node* create();
  ~Node() override;

  // Creation-time set-up, called by the factories; false means the node is unusable.
  virtual bool init() { return true; }

  // --- placement -------------------------------------------------------------
  void setPosition(Vec2 p) { position_ = p; }
  void setPosition(float x, float y) { position_ = {x, y}; }
  Vec2 getPosition() const { return position_; }
  void setPositionX(float x) { position_.x = x; }
  void setPositionY(float y) { position_.y = y; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }

  // Normalised in [0,1]^2 over the content size; (0.5, 0.5) is the centre.
  void setAnchorPoint(Vec2 a) { anchor_ = a; }
  Vec2 getAnchorPoint() const { return anchor_; }

  virtual void setContentSize(Size s) { contentSize_ = s; }
  Size getContentSize() const { return contentSize_; }

  void setScale(float s) { scaleX_ = scaleY_ = s; }
  void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
  void setScaleX(float s) { scaleX_ = s; }
  void setScaleY(float s) { scaleY_ = s; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Only meaningful when both axes agree; reports the x scale otherwise.
  float getScale() const { return scaleX_; }

  // Degrees, positive clockwise.
  void setRotation(float deg) { rotation_ = deg; }
  float getRotation() const { return rotation_; }

  // --- look ------------------------------------------------------------------
  void setVisible(bool v) { visible_ = v; }
  bool isVisible() const { return visible_; }
  // Drawn on the screen, never into a render target: the answers the game gives
  // (a flash, a hint) are no part of any picture taken of it.
  void setKeptOutOfPictures(bool out) { outOfPictures_ = out; }
  bool isKeptOutOfPictures() const { return outOfPictures_; }
  // Opacity and colour belong to this node alone: children keep their own.
  virtual void setOpacity(uint8_t o) { opacity_ = o; }
  uint8_t getOpacity() const { return opacity_; }
  virtual void setColor(Color3B c) { color_ = c; }
  Color3B getColor() const { return color_; }

  // A look-only shake laid over the node's placement (in its parent's space) while
  // it is drawn on the screen: no bounding box, hit test or rule sees it, and a
  // picture drawn into a render target leaves it out.
  void setLookNudge(const Affine& m) { nudge_ = m, nudged_ = true; }
  void clearLookNudge() { nudged_ = false; }
  bool hasLookNudge() const { return nudged_; }
  const Affine& lookNudge() const { return nudge_; }

  // Shows an image by file name; nodes that show no image ignore it. Frame
  // animations drive their target through this.
  virtual void setImageFile(const std::string& /*file*/) {}

  // --- identity --------------------------------------------------------------
  void setTag(int t) { tag_ = t; }
  int getTag() const { return tag_; }
  // The class name of the most derived type, for traces and logs.
  std::string className() const;

  // --- children --------------------------------------------------------------
  void addChild(Node* child);
  void addChild(Node* child, int z);
  void addChild(Node* child, int z, int tag);
  void removeChild(Node* child, bool cleanup = true);
  void removeFromParent(bool cleanup = true);
  void removeAllChildren(bool cleanup = true);
  Node* getChildByTag(int tag) const;
  // Children in drawing order: by z-order, equal z-orders in the order they were added.
  const std::vector<Node*>& getChildren() const;
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  void setLocalZOrder(int z);
  int getLocalZOrder() const { return z_; }
  // Global insertion counter, the tie-breaker between equal z-orders.
  unsigned orderOfArrival() const { return arrival_; }

  // --- space -----------------------------------------------------------------
  // Maps content space (origin at the content's lower-left corner) to the parent's space.
  Affine nodeToParentTransform() const;
  Affine nodeToWorldTransform() const;
  Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
  Vec2 convertToNodeSpace(Vec2 world) const { return worldToNodeTransform().apply(world); }
  Vec2 convertToWorldSpace(Vec2 local) const { return nodeToWorldTransform().apply(local); }
  // The axis-aligned box of the content rectangle after scale and rotation, in the parent's space.
  Rect getBoundingBox() const;

  // --- actions ---------------------------------------------------------------
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  // Every unfinished action, endless ones included.
  int getNumberOfRunningActions() const;

  // --- timers ----------------------------------------------------------------
  // A repeating timer: first after `delay` (or `interval` when delay is 0), then
  // every `interval`, `repeat` more times (kRepeatForever: until cancelled).
  static constexpr unsigned kRepeatForever = 0xffffffffu;
  template <class T>
  void schedule(void (T::*sel)(float), float interval, unsigned repeat = kRepeatForever, float delay = 0) {
    scheduleSelector(static_cast<Selector>(sel), interval, repeat, delay);
  }
  template <class T>
  void scheduleOnce(void (T::*sel)(float), float delay) {
    scheduleSelector(static_cast<Selector>(sel), 0, 0, delay);
  }
  template <class T>
  void unschedule(void (T::*sel)(float)) {
    unscheduleSelector(static_cast<Selector>(sel));
  }
  template <class T>
  bool isScheduled(void (T::*sel)(float)) const {
    return isSelectorScheduled(static_cast<Selector>(sel));
  }
  void unscheduleAllCallbacks();
  void scheduleSelector(Selector sel, float interval, unsigned repeat, float delay);
  void unscheduleSelector(Selector sel);
  bool isSelectorScheduled(Selector sel) const;

  // --- life in the running scene ----------------------------------------------
  // Entering the running scene starts this node's actions, timers and listeners;
  // leaving it freezes them.
  virtual void onEnter();
  virtual void onExit();
  bool isRunning() const { return running_; }
  // The root of the tree this node is in.
  Node* root();

  // Draws this node's own content with its world transform.
  virtual void draw(Compositor& /*compositor*/, const Affine& /*world*/) {}
  // Draws this node and its children in z-order (negative z-orders before the
  // node's own content). Nodes that clip or group their children override it.
  virtual void visit(Compositor& compositor, const Affine& parentWorld);

 protected:
  // Stops everything that attaches this node to the engine (actions, timers, listeners).
  void cleanup();

 private:
  void insertChild(Node* child, int z);
  void sortChildren() const;

  Vec2 position_;
  Vec2 anchor_;
  Size contentSize_;
  float scaleX_ = 1, scaleY_ = 1;
  float rotation_ = 0;
  bool visible_ = true;
  bool outOfPictures_ = false;
  uint8_t opacity_ = 255;
  Color3B color_;
  int tag_ = -1;
  int z_ = 0;
  unsigned arrival_ = 0;
  bool running_ = false;
  bool nudged_ = false;
  Affine nudge_;
  Node* parent_ = nullptr;
  mutable std::vector<Node*> children_;
  mutable bool childrenDirty_ = false;
};

// Creates a node of type T with its factory contract: set-up, then hand-over to
// the engine's pool; a failed set-up destroys the node and returns null.
template <class T, class... Args>
T* createNode(Args&&... args) {
  T* node = new (std::nothrow) T(std::forward<Args>(args)...);
  if (!node) return nullptr;
  if (!node->init()) {
    delete node;
    return nullptr;
  }
  node->autorelease();
  return node;
}

}  // namespace engine
