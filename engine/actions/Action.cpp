#include "engine/actions/Action.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Node.h"

namespace engine {

namespace {
template <class T, class... Args>
T* handOver(Args&&... args) {
  T* a = new T(std::forward<Args>(args)...);
  a->autorelease();
  return a;
}

float lerp(float a, float b, double t) { return static_cast<float>(a + (b - a) * t); }

uint8_t lerpByte(uint8_t a, uint8_t b, double t) {
  return static_cast<uint8_t>(std::lround(a + (static_cast<double>(b) - a) * t));
}
}  // namespace

// --- IntervalAction ------------------------------------------------------------

void IntervalAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  done_ = false;
}

double IntervalAction::step(double dt) {
  if (done_) return dt;
  elapsed_ += dt;
  if (elapsed_ + kTimeEpsilon >= duration_) {
    done_ = true;
    update(1.0);
    return std::max(0.0, elapsed_ - duration_);
  }
  update(elapsed_ / duration_);
  return 0;
}

// --- instant -------------------------------------------------------------------

Show* Show::create() { return handOver<Show>(); }
void Show::update(double) {
  if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return handOver<Hide>(); }
void Hide::update(double) {
  if (target_) target_->setVisible(false);
}

CallFunc* CallFunc::create(std::function<void()> fn) { return handOver<CallFunc>(std::move(fn)); }
void CallFunc::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  called_ = false;
}
void CallFunc::update(double) {
  if (called_ || !fn_) return;
  called_ = true;
  fn_();
}

// --- over time -------------------------------------------------------------------

DelayTime* DelayTime::create(float d) { return handOver<DelayTime>(d); }

MoveTo* MoveTo::create(float d, Vec2 to) { return handOver<MoveTo>(d, to); }
void MoveTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  from_ = target->getPosition();
}
void MoveTo::update(double t) {
  if (target_) target_->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t));
}

MoveBy* MoveBy::create(float d, Vec2 delta) { return handOver<MoveBy>(d, delta); }
void MoveBy::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  applied_ = 0;
}
void MoveBy::update(double t) {
  if (!target_) return;
  double step = t - applied_;
  applied_ = t;
  Vec2 p = target_->getPosition();
  target_->setPosition(static_cast<float>(p.x + delta_.x * step), static_cast<float>(p.y + delta_.y * step));
}

ScaleTo* ScaleTo::create(float d, float sx, float sy) { return handOver<ScaleTo>(d, sx, sy); }
void ScaleTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  fromX_ = target->getScaleX();
  fromY_ = target->getScaleY();
}
void ScaleTo::update(double t) {
  if (target_) target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}

RotateTo* RotateTo::create(float d, float angle) { return handOver<RotateTo>(d, angle); }
void RotateTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  from_ = target->getRotation();
}
void RotateTo::update(double t) {
  if (target_) target_->setRotation(lerp(from_, to_, t));
}

RotateBy* RotateBy::create(float d, float delta) { return handOver<RotateBy>(d, delta); }
void RotateBy::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  applied_ = 0;
}
void RotateBy::update(double t) {
  if (!target_) return;
  double step = t - applied_;
  applied_ = t;
  target_->setRotation(static_cast<float>(target_->getRotation() + delta_ * step));
}

JumpBy* JumpBy::create(float d, Vec2 delta, float height, int jumps) {
  return handOver<JumpBy>(d, delta, height, jumps);
}
void JumpBy::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  from_ = target->getPosition();
  appliedX_ = appliedY_ = 0;
}
void JumpBy::update(double t) {
  if (!target_) return;
  double hop = std::fmod(t * jumps_, 1.0);
  if (t >= 1.0) hop = 0;
  double x = delta_.x * t;
  double y = delta_.y * t + height_ * 4.0 * hop * (1.0 - hop);
  Vec2 p = target_->getPosition();
  target_->setPosition(static_cast<float>(p.x + (x - appliedX_)), static_cast<float>(p.y + (y - appliedY_)));
  appliedX_ = x;
  appliedY_ = y;
}

JumpTo* JumpTo::create(float d, Vec2 to, float height, int jumps) { return handOver<JumpTo>(d, to, height, jumps); }
void JumpTo::startWithTarget(Node* target) {
  JumpBy::startWithTarget(target);
  delta_ = to_ - from_;
}

FadeTo* FadeTo::create(float d, uint8_t opacity) { return handOver<FadeTo>(d, opacity); }
void FadeTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  from_ = target->getOpacity();
}
void FadeTo::update(double t) {
  if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}

FadeIn* FadeIn::create(float d) { return handOver<FadeIn>(d); }
FadeOut* FadeOut::create(float d) { return handOver<FadeOut>(d); }

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) {
  return handOver<TintTo>(d, Color3B{r, g, b});
}
void TintTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  from_ = target->getColor();
}
void TintTo::update(double t) {
  if (target_)
    target_->setColor({lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}

// --- frame animation -----------------------------------------------------------------

Animation Animation::fromPattern(const std::string& pattern, int first, int last, float delay) {
  std::vector<std::string> frames;
  for (int i = first; i <= last; ++i) {
    char buf[512];
    std::snprintf(buf, sizeof buf, pattern.c_str(), i);
    frames.emplace_back(buf);
  }
  return Animation(std::move(frames), delay);
}

Animate* Animate::create(const Animation& animation) { return handOver<Animate>(animation); }

void Animate::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  shown_ = -1;
}

void Animate::update(double) {
  const auto& frames = animation_.frames();
  if (!target_ || frames.empty()) return;
  // Frame i is on show from i * delay; the last one stays when the animation ends.
  double delay = animation_.delay();
  int index = delay > 0 ? static_cast<int>(std::floor(elapsed_ / delay + kTimeEpsilon)) : 0;
  if (done_) index = static_cast<int>(frames.size()) - 1;
  index = std::clamp(index, 0, static_cast<int>(frames.size()) - 1);
  if (index != shown_) {
    shown_ = index;
    target_->setImageFile(frames[static_cast<size_t>(index)]);
  }
}

// --- Sequence --------------------------------------------------------------------------

Sequence* Sequence::create(std::vector<Action*> actions) { return handOver<Sequence>(std::move(actions)); }

Sequence::Sequence(std::vector<Action*> actions) {
  for (Action* a : actions)
    if (a) {
      a->retain();
      actions_.push_back(a);
    }
}

Sequence::~Sequence() {
  for (Action* a : actions_) a->release();
}

void Sequence::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  index_ = 0;
  currentStarted_ = false;
}

void Sequence::stop() {
  if (index_ < actions_.size() && currentStarted_) actions_[index_]->stop();
  Action::stop();
}

double Sequence::step(double dt) {
  // Each action starts at the moment the one before it ends, with what is left of dt.
  while (index_ < actions_.size()) {
    Action* current = actions_[index_];
    if (!currentStarted_) {
      current->startWithTarget(target_);
      currentStarted_ = true;
    }
    double left = current->step(dt);
    if (!target_) return 0;  // stopped from inside the step (its node went away)
    if (!current->isDone()) return 0;
    current->stop();
    ++index_;
    currentStarted_ = false;
    dt = left;
  }
  return dt;
}

Action* Sequence::clone() const {
  std::vector<Action*> copies;
  for (Action* a : actions_) copies.push_back(a->clone());
  return create(std::move(copies));
}

double Sequence::duration() const {
  double sum = 0;
  for (Action* a : actions_) {
    if (a->duration() < 0) return -1;
    sum += a->duration();
  }
  return sum;
}

// --- Spawn -----------------------------------------------------------------------------

Spawn* Spawn::create(std::vector<Action*> actions) { return handOver<Spawn>(std::move(actions)); }

Spawn::Spawn(std::vector<Action*> actions) {
  for (Action* a : actions)
    if (a) {
      a->retain();
      actions_.push_back(a);
    }
}

Spawn::~Spawn() {
  for (Action* a : actions_) a->release();
}

void Spawn::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  done_ = false;
  for (Action* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
  for (Action* a : actions_)
    if (!a->isDone()) a->stop();
  Action::stop();
}

double Spawn::step(double dt) {
  if (done_) return dt;
  elapsed_ += dt;
  bool all = true;
  for (Action* a : actions_) {
    if (a->isDone()) continue;
    a->step(dt);
    if (!target_) return 0;
    if (a->isDone())
      a->stop();
    else
      all = false;
  }
  if (!all) return 0;
  done_ = true;
  return std::max(0.0, elapsed_ - duration());
}

Action* Spawn::clone() const {
  std::vector<Action*> copies;
  for (Action* a : actions_) copies.push_back(a->clone());
  return create(std::move(copies));
}

double Spawn::duration() const {
  double longest = 0;
  for (Action* a : actions_) {
    if (a->duration() < 0) return -1;
    longest = std::max(longest, a->duration());
  }
  return longest;
}

// --- Repeat ----------------------------------------------------------------------------

Repeat* Repeat::create(Action* inner, unsigned times) { return handOver<Repeat>(inner, times); }

Repeat::Repeat(Action* inner, unsigned times) : inner_(inner), times_(times) { inner_->retain(); }

Repeat::~Repeat() { inner_->release(); }

void Repeat::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  count_ = 0;
  if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
  if (!isDone()) inner_->stop();
  Action::stop();
}

double Repeat::step(double dt) {
  while (count_ < times_) {
    double left = inner_->step(dt);
    if (!target_) return 0;
    if (!inner_->isDone()) return 0;
    inner_->stop();
    ++count_;
    if (count_ < times_) inner_->startWithTarget(target_);
    dt = left;
  }
  return dt;
}

double Repeat::duration() const {
  double d = inner_->duration();
  return d < 0 ? -1 : d * times_;
}

// --- RepeatForever ---------------------------------------------------------------------

RepeatForever* RepeatForever::create(Action* inner) { return handOver<RepeatForever>(inner); }

RepeatForever::RepeatForever(Action* inner) : inner_(inner) { inner_->retain(); }

RepeatForever::~RepeatForever() { inner_->release(); }

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::stop() {
  inner_->stop();
  Action::stop();
}

double RepeatForever::step(double dt) {
  // A cycle that takes no time would loop without end; such a cycle runs once per frame.
  bool zeroLength = inner_->duration() <= kTimeEpsilon;
  for (;;) {
    double left = inner_->step(dt);
    if (!target_) return 0;
    if (!inner_->isDone()) return 0;
    inner_->stop();
    inner_->startWithTarget(target_);
    if (zeroLength || left <= 0) return 0;
    dt = left;
  }
}

}  // namespace engine
