// Timed changes of a node. Time is exact: each action consumes the time it is
// given up to its end and reports what is left over, so a sequence starts its
// next action with that remainder and uneven frame times never stretch or
// shorten a timeline.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
 public:
  // Starts (or restarts) the action on a node; captures whatever start state it needs.
  virtual void startWithTarget(Node* target) { target_ = target; }
  virtual void stop() { target_ = nullptr; }
  // Advances by dt seconds; returns the part of dt beyond the action's end (0 while running).
  virtual double step(double dt) = 0;
  virtual bool isDone() const = 0;
  // A fresh copy that has not started, for repeats.
  virtual Action* clone() const = 0;
  // Seconds from start to end; endless actions report a negative value.
  virtual double duration() const = 0;

  Node* target() const { return target_; }
  void setTag(int t) { tag_ = t; }
  int getTag() const { return tag_; }

 protected:
  Node* target_ = nullptr;
  int tag_ = -1;
};

// Times within this of an end count as reaching it, so sums of frame times such
// as 120 x 1/60 land exactly on a 2 s boundary.
inline constexpr double kTimeEpsilon = 1e-6;

// An action over a span of time, driven by its normalised progress t in [0, 1].
class IntervalAction : public Action {
 public:
  explicit IntervalAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
  void startWithTarget(Node* target) override;
  double step(double dt) override;
  bool isDone() const override { return done_; }
  double duration() const override { return duration_; }
  double elapsed() const { return elapsed_; }

 protected:
  virtual void update(double t) = 0;
  double duration_;
  double elapsed_ = 0;
  bool done_ = false;
};

// --- instant -----------------------------------------------------------------

class Show : public IntervalAction {
 public:
  static Show* create();
  Show() : IntervalAction(0) {}
  Action* clone() const override { return create(); }

 protected:
  void update(double t) override;
};

class Hide : public IntervalAction {
 public:
  static Hide* create();
  Hide() : IntervalAction(0) {}
  Action* clone() const override { return create(); }

 protected:
  void update(double t) override;
};

class CallFunc : public IntervalAction {
 public:
  static CallFunc* create(std::function<void()> fn);
  explicit CallFunc(std::function<void()> fn) : IntervalAction(0), fn_(std::move(fn)) {}
  Action* clone() const override { return create(fn_); }

 protected:
  void update(double t) override;

 private:
  std::function<void()> fn_;
  bool called_ = false;
  void startWithTarget(Node* target) override;
};

// --- over time ---------------------------------------------------------------

class DelayTime : public IntervalAction {
 public:
  static DelayTime* create(float d);
  using IntervalAction::IntervalAction;
  Action* clone() const override { return create(static_cast<float>(duration_)); }

 protected:
  void update(double) override {}
};

class MoveTo : public IntervalAction {
 public:
  static MoveTo* create(float d, Vec2 to);
  MoveTo(double d, Vec2 to) : IntervalAction(d), to_(to) {}
  void startWithTarget(Node* target) override;
  Action* clone() const override { return create(static_cast<float>(duration_), to_); }

 protected:
  void update(double t) override;
  Vec2 to_, from_;
};

// The "by" actions add the part of their change made since their last step, so two
// running at once add up (a second spin doubles the speed) and other changes to the
// node in between are kept.
class MoveBy : public IntervalAction {
 public:
  static MoveBy* create(float d, Vec2 delta);
  MoveBy(double d, Vec2 delta) : IntervalAction(d), delta_(delta) {}
  void startWithTarget(Node* target) override;
  Action* clone() const override { return create(static_cast<float>(duration_), delta_); }

 protected:
  void update(double t) override;
  Vec2 delta_;
  double applied_ = 0;  // the part of the change already made
};

class ScaleTo : public IntervalAction {
 public:
  static ScaleTo* create(float d, float s) { return create(d, s, s); }
  static ScaleTo* create(float d, float sx, float sy);
  ScaleTo(double d, float sx, float sy) : IntervalAction(d), toX_(sx), toY_(sy) {}
  void startWithTarget(Node* target) override;
  Action* clone() const override { return create(static_cast<float>(duration_), toX_, toY_); }

 protected:
  void update(double t) override;
  float toX_, toY_, fromX_ = 1, fromY_ = 1;
};

// Turns to an absolute angle (degrees, positive clockwise) the direct way, without wrapping.
class RotateTo : public IntervalAction {
 public:
  static RotateTo* create(float d, float angle);
  RotateTo(double d, float angle) : IntervalAction(d), to_(angle) {}
  void startWithTarget(Node* target) override;
  Action* clone() const override { return create(static_cast<float>(duration_), to_); }

 protected:
  void update(double t) override;
  float to_, from_ = 0;
};

class RotateBy : public IntervalAction {
 public:
  static RotateBy* create(float d, float delta);
  RotateBy(double d, float delta) : IntervalAction(d), delta_(delta) {}
  void startWithTarget(Node* target) override;
  Action* clone() const override { return create(static_cast<float>(duration_), delta_); }

 protected:
  void update(double t) override;
  float delta_;
  double applied_ = 0;  // the part of the change already made
};

// Hops along a displacement: each of `jumps` hops is a parabola of `height`
// over an equal share of the time, ending on the ground. A "by" action too: two
// hops at once add their heights, and each lands where it would have alone.
class JumpBy : public IntervalAction {
 public:
  static JumpBy* create(float d, Vec2 delta, float height, int jumps);
  JumpBy(double d, Vec2 delta, float height, int jumps)
      : IntervalAction(d), delta_(delta), height_(height), jumps_(jumps < 1 ? 1 : jumps) {}
  void startWithTarget(Node* target) override;
  Action* clone() const override { return create(static_cast<float>(duration_), delta_, height_, jumps_); }

 protected:
  void update(double t) override;
  Vec2 delta_, from_;
  float height_;
  int jumps_;
  double appliedX_ = 0, appliedY_ = 0;  // the part of the path already walked
};

class JumpTo : public JumpBy {
 public:
  static JumpTo* create(float d, Vec2 to, float height, int jumps);
  JumpTo(double d, Vec2 to, float height, int jumps) : JumpBy(d, {}, height, jumps), to_(to) {}
  void startWithTarget(Node* target) override;
  Action* clone() const override { return create(static_cast<float>(duration_), to_, height_, jumps_); }

 private:
  Vec2 to_;
};

class FadeTo : public IntervalAction {
 public:
  static FadeTo* create(float d, uint8_t opacity);
  FadeTo(double d, uint8_t opacity) : IntervalAction(d), to_(opacity) {}
  void startWithTarget(Node* target) override;
  Action* clone() const override { return create(static_cast<float>(duration_), to_); }

 protected:
  void update(double t) override;
  uint8_t to_, from_ = 255;
};

class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float d);
  explicit FadeIn(double d) : FadeTo(d, 255) {}
  Action* clone() const override { return create(static_cast<float>(duration_)); }
};

class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float d);
  explicit FadeOut(double d) : FadeTo(d, 0) {}
  Action* clone() const override { return create(static_cast<float>(duration_)); }
};

class TintTo : public IntervalAction {
 public:
  static TintTo* create(float d, uint8_t r, uint8_t g, uint8_t b);
  TintTo(double d, Color3B to) : IntervalAction(d), to_(to) {}
  void startWithTarget(Node* target) override;
  Action* clone() const override { return create(static_cast<float>(duration_), to_.r, to_.g, to_.b); }

 protected:
  void update(double t) override;
  Color3B to_, from_;
};

// Numbered images shown one after another, each for `delay` seconds; the last stays on show.
class Animation {
 public:
  Animation() = default;
  Animation(std::vector<std::string> frames, float delay) : frames_(std::move(frames)), delay_(delay) {}
  // Frames from a printf pattern with one %d, numbered first..last; %s patterns are filled beforehand.
  static Animation fromPattern(const std::string& pattern, int first, int last, float delay);
  const std::vector<std::string>& frames() const { return frames_; }
  float delay() const { return delay_; }

 private:
  std::vector<std::string> frames_;
  float delay_ = 0.1f;
};

class Animate : public IntervalAction {
 public:
  static Animate* create(const Animation& animation);
  explicit Animate(const Animation& a)
      : IntervalAction(static_cast<double>(a.delay()) * a.frames().size()), animation_(a) {}
  void startWithTarget(Node* target) override;
  Action* clone() const override { return create(animation_); }
  int currentFrame() const { return shown_; }

 protected:
  void update(double t) override;

 private:
  Animation animation_;
  int shown_ = -1;
};

// --- composition ---------------------------------------------------------------

class Sequence : public Action {
 public:
  static Sequence* create(std::vector<Action*> actions);
  template <class... A>
  static Sequence* create(A*... actions) {
    return create(std::vector<Action*>{actions...});
  }
  explicit Sequence(std::vector<Action*> actions);
  ~Sequence() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  double step(double dt) override;
  bool isDone() const override { return index_ >= actions_.size(); }
  Action* clone() const override;
  double duration() const override;

 private:
  std::vector<Action*> actions_;
  size_t index_ = 0;
  bool currentStarted_ = false;
};

// Runs its actions side by side; ends when the longest ends.
class Spawn : public Action {
 public:
  static Spawn* create(std::vector<Action*> actions);
  template <class... A>
  static Spawn* create(A*... actions) {
    return create(std::vector<Action*>{actions...});
  }
  explicit Spawn(std::vector<Action*> actions);
  ~Spawn() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  double step(double dt) override;
  bool isDone() const override { return done_; }
  Action* clone() const override;
  double duration() const override;

 private:
  std::vector<Action*> actions_;
  double elapsed_ = 0;
  bool done_ = false;
};

class Repeat : public Action {
 public:
  static Repeat* create(Action* inner, unsigned times);
  Repeat(Action* inner, unsigned times);
  ~Repeat() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  double step(double dt) override;
  bool isDone() const override { return count_ >= times_; }
  Action* clone() const override { return create(inner_->clone(), times_); }
  double duration() const override;

 private:
  Action* inner_;
  unsigned times_;
  unsigned count_ = 0;
};

class RepeatForever : public Action {
 public:
  static RepeatForever* create(Action* inner);
  explicit RepeatForever(Action* inner);
  ~RepeatForever() override;
  void startWithTarget(Node* target) override;
  void stop() override;
  double step(double dt) override;
  bool isDone() const override { return false; }
  Action* clone() const override { return create(inner_->clone()); }
  double duration() const override { return -1; }

 private:
  Action* inner_;
};

}  // namespace engine
