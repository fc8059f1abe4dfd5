// One-shot and repeating timers on member functions of nodes.
//
// A timer is identified by its node and member function. Scheduling one that is
// still pending keeps the pending one as it is (same time, same interval): a
// caller that wants a fresh start cancels first. A long frame fires a repeating
// timer as many times as its interval fits, so counts never drift.
#pragma once

#include <vector>

#include "engine/core/Node.h"

namespace engine {

class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // `repeat` is the number of runs after the first (0: once); Node::kRepeatForever for no end.
  void schedule(Node* target, Selector sel, double interval, unsigned repeat, double delay, bool paused);
  void unschedule(const Node* target, Selector sel);
  void unscheduleAllForTarget(const Node* target);
  void unscheduleAll();
  bool isScheduled(const Node* target, Selector sel) const;
  void pauseTarget(const Node* target);
  void resumeTarget(const Node* target);

  void update(double dt);
  // Seconds until the next timer fires: 0 for one that runs every frame or was
  // just made, a huge number when none is pending (paused ones do not count).
  double timeToNext() const;

 private:
  struct Timer {
    Node* target;
    Selector sel;
    double interval;
    unsigned repeat;
    double elapsed = 0;
    double nextAt = 0;
    double lastAt = 0;
    unsigned fired = 0;
    bool paused = false;
    bool dead = false;
    bool fresh = false;
  };
  Timer* find(const Node* target, Selector sel) const;
  void compact();

  std::vector<Timer*> timers_;
  bool updating_ = false;
};

}  // namespace engine
