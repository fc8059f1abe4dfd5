// A horizontal strip that shows a window onto content wider than itself: the
// finger drags the content sideways, a quick flick lets it glide on and slow
// down, and nothing outside the window is drawn. The strip never keeps a touch
// to itself: the screen below still hears every tap and judges it by the
// content offset, so a thumbnail is hit where it is seen.
#pragma once

#include <deque>
#include <utility>

#include "engine/core/Node.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

class ScrollView : public Node {
 public:
  // A window of viewSize, placed by its lower-left corner (anchor (0, 0)).
  static ScrollView* create(Size viewSize);
  ~ScrollView() override;

  // The window is the scroll view's content size.
  void setViewSize(Size s) { setContentSize(s); }
  Size getViewSize() const { return getContentSize(); }
  void setContentSize(Size s) override;

  // The size of what scrolls; offsets are clamped to it.
  void setInnerSize(Size s);
  Size getInnerSize() const;

  // The node that holds the scrolling content, its origin at the content's lower-left.
  Node* container() const { return container_.get(); }
  void addContent(Node* child) { container_->addChild(child); }
  void addContent(Node* child, int z) { container_->addChild(child, z); }

  // Where the content's origin stands in the window: x runs from 0 (left end
  // showing) down to viewWidth - innerWidth (right end showing); y is always 0.
  Vec2 getContentOffset() const;
  // Clamped to the allowed range; stops any glide.
  void setContentOffset(Vec2 offset);
  // The content's range of x offsets: [minOffsetX(), 0].
  float minOffsetX() const;

  // Gliding after a flick.
  bool isGliding() const { return velocity_ != 0; }
  float glideVelocity() const { return velocity_; }
  // A finger is dragging the content now.
  bool isDragging() const { return touchId_ >= 0; }

  void visit(Compositor& compositor, const Affine& parentWorld) override;
  void onEnter() override;
  void onExit() override;
  bool init() override;

  // How the glide slows: the speed falls by e every kGlideTimeConstant seconds
  // (about x0.9 a frame at 60 frames a second), and ends below kGlideStopSpeed.
  static constexpr float kGlideTimeConstant = 0.16f;
  static constexpr float kGlideStopSpeed = 10.0f;
  // The flick's speed is measured over this last part of the drag.
  static constexpr double kFlickWindow = 0.1;

 private:
  bool touchBegan(Touch* touch);
  void touchMoved(Touch* touch);
  void touchEnded(Touch* touch);
  void touchCancelled(Touch* touch);
  // The finger's x in the scroll view's own units.
  float localX(const Touch* touch) const;
  // False when the strip is hidden or scaled to nothing: then it is not on the screen at all.
  bool isShown() const;
  float clampX(float x) const;
  void moveTo(float x);
  // Every frame while gliding; the step's length comes from the engine's clock.
  void glide(float);
  void stopGlide();

  RefPtr<Node> container_;
  RefPtr<TouchOneByOneListener> listener_;
  int touchId_ = -1;
  float lastFingerX_ = 0;
  // (engine time, offset x) of the drag's recent moves, for the flick speed.
  std::deque<std::pair<double, float>> samples_;
  float velocity_ = 0;
  double clock_ = 0;  // the engine's time at the last glide step
};

}  // namespace engine
