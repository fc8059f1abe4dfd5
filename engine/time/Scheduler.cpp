#include "engine/time/Scheduler.h"

#include <algorithm>

#include "engine/actions/Action.h"

namespace engine {

Scheduler::~Scheduler() {
  for (Timer* t : timers_) delete t;
}

Scheduler::Timer* Scheduler::find(const Node* target, Selector sel) const {
  for (Timer* t : timers_)
    if (!t->dead && t->target == target && t->sel == sel) return t;
  return nullptr;
}

void Scheduler::schedule(Node* target, Selector sel, double interval, unsigned repeat, double delay, bool paused) {
  if (!target || !sel) return;
  if (find(target, sel)) return;  // the pending timer keeps its time
  auto* t = new Timer{target, sel, interval < 0 ? 0 : interval, repeat};
  t->nextAt = delay > 0 ? delay : t->interval;
  t->paused = paused;
  t->fresh = updating_;
  timers_.push_back(t);
}

void Scheduler::unschedule(const Node* target, Selector sel) {
  if (Timer* t = find(target, sel)) t->dead = true;
  if (!updating_) compact();
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
  for (Timer* t : timers_)
    if (t->target == target) t->dead = true;
  if (!updating_) compact();
}

void Scheduler::unscheduleAll() {
  for (Timer* t : timers_) t->dead = true;
  if (!updating_) compact();
}

bool Scheduler::isScheduled(const Node* target, Selector sel) const { return find(target, sel) != nullptr; }

void Scheduler::pauseTarget(const Node* target) {
  for (Timer* t : timers_)
    if (t->target == target) t->paused = true;
}

void Scheduler::resumeTarget(const Node* target) {
  for (Timer* t : timers_)
    if (t->target == target) t->paused = false;
}

double Scheduler::timeToNext() const {
  double soonest = 1e30;
  for (const Timer* t : timers_) {
    if (t->dead || t->paused) continue;
    // Made during this frame's update: it starts counting in the next frame.
    if (t->fresh || (t->interval <= 0 && t->fired > 0)) return 0;
    soonest = std::min(soonest, std::max(0.0, t->nextAt - t->elapsed));
  }
  return soonest;
}

void Scheduler::update(double dt) {
  updating_ = true;
  for (size_t i = 0; i < timers_.size(); ++i) {
    Timer* t = timers_[i];
    if (t->dead || t->paused || t->fresh) continue;
    t->elapsed += dt;
    while (!t->dead && !t->paused && t->elapsed + kTimeEpsilon >= t->nextAt) {
      // An every-frame timer is told the frame's length; others their interval (or delay).
      double now = t->interval <= 0 ? t->elapsed : t->nextAt;
      float since = static_cast<float>(now - t->lastAt);
      t->lastAt = now;
      ++t->fired;
      bool last = t->repeat != Node::kRepeatForever && t->fired > t->repeat;
      if (last) t->dead = true;
      (t->target->*(t->sel))(since);
      if (last || t->dead) break;
      if (t->interval <= 0) {
        // An every-frame timer runs once per frame, however long the frame.
        t->nextAt = t->elapsed + kTimeEpsilon * 2;
        break;
      }
      t->nextAt += t->interval;
    }
  }
  for (Timer* t : timers_) t->fresh = false;
  updating_ = false;
  compact();
}

void Scheduler::compact() {
  auto it = std::remove_if(timers_.begin(), timers_.end(), [](Timer* t) {
    if (!t->dead) return false;
    delete t;
    return true;
  });
  timers_.erase(it, timers_.end());
}

}  // namespace engine
