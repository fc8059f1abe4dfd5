/*
 * Steps each node's actions once per update and holds a reference to every action until it has
 * finished or been removed. An entry groups the slots of one node; entries_ gives the stepping
 * order, while byTarget_ leads from a node to its live entry. Removal only marks slots and entries
 * dead. compact() then frees them, at once when called outside an update and at the end of the
 * pass when inside one.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"

namespace engine {

ActionManager::~ActionManager() { removeAll(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
  auto it = byTarget_.find(target);
  return it == byTarget_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  Entry* e = find(target);
  if (!e) {
    e = new Entry;
    e->target = target;
    // The paused argument counts only when the entry is made; a node that already has one keeps
    // its current state.
    e->paused = paused;
    entries_.push_back(e);
    byTarget_[target] = e;
  }
  action->retain();
  e->slots.push_back({action, false, updating_});
  action->startWithTarget(target);
}

// The entry is found through the action's own target, so an action without one is ignored.
void ActionManager::removeAction(Action* action) {
  if (!action || !action->target()) return;
  Entry* e = find(action->target());
  if (!e) return;
  for (Slot& s : e->slots) {
    if (s.action == action && !s.dead) {
      s.dead = true;
      s.action->stop();
      break;
    }
  }
  if (!updating_) compact();
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
  Entry* e = find(target);
  if (!e) return;
  for (Slot& s : e->slots) {
    if (!s.dead) {
      s.dead = true;
      s.action->stop();
    }
  }
  e->dead = true;
  // Leaving the map now, not in compact(), means an action added later in the same update gets a
  // new live entry.
  byTarget_.erase(target);
  if (!updating_) compact();
}

void ActionManager::removeAll() {
  // Each removal may compact and rebuild entries_, so the targets are copied out before the walk.
  std::vector<const Node*> targets;
  for (Entry* e : entries_)
    if (!e->dead) targets.push_back(e->target);
  for (const Node* t : targets) removeAllActionsFromTarget(t);
}

int ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
  Entry* e = find(target);
  if (!e) return 0;
  return static_cast<int>(std::count_if(e->slots.begin(), e->slots.end(), [](const Slot& s) { return !s.dead; }));
}

void ActionManager::pauseTarget(const Node* target) {
  if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
  if (Entry* e = find(target)) e->paused = false;
}

bool ActionManager::hasRunningActions() const {
  for (const Entry* e : entries_)
    if (!e->dead && !e->paused)
      for (const Slot& s : e->slots)
        if (!s.dead) return true;
  return false;
}

void ActionManager::update(double dt) {
  updating_ = true;
  // Entries and slots added while stepping are appended; indices stay valid.
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry* e = entries_[i];
    if (e->dead || e->paused) continue;
    for (size_t j = 0; j < e->slots.size(); ++j) {
      if (e->dead || e->paused) break;
      Slot& s = e->slots[j];
      if (s.dead || s.fresh) continue;
      // The step may add actions to this node and make the slot vector reallocate, so the pointer
      // is copied here and the slot is looked up again by index afterwards.
      Action* a = s.action;
      a->step(dt);
      // The step may have removed this action, every action of the node, or the node itself.
      if (e->dead) break;
      Slot& again = e->slots[j];
      if (!again.dead && a->isDone()) {
        again.dead = true;
        a->stop();
      }
    }
  }
  for (Entry* e : entries_)
    for (Slot& s : e->slots) s.fresh = false;
  updating_ = false;
  compact();
}

void ActionManager::compact() {
  // Collect first: releasing an action may destroy a node, which calls back into this manager.
  std::vector<Action*> toRelease;
  for (Entry* e : entries_) {
    auto& slots = e->slots;
    for (const Slot& s : slots)
      if (s.dead) toRelease.push_back(s.action);
    slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return s.dead; }), slots.end());
    // An entry already dead is skipped: it left byTarget_ earlier, and the node may have a new
    // entry there that a second erase would lose.
    if (slots.empty() && !e->dead) {
      e->dead = true;
      byTarget_.erase(e->target);
    }
  }
  std::vector<Entry*> keep;
  for (Entry* e : entries_) {
    if (e->dead)
      delete e;
    else
      keep.push_back(e);
  }
  entries_.swap(keep);
  for (Action* a : toRelease) a->release();
}

}  // namespace engine
