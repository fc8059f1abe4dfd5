// Runs every node's actions once per frame. Actions may start, stop or remove
// nodes from inside their own step, so removal during an update is deferred.
#pragma once

#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
 public:
  ActionManager() = default;
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Starts the action on the target now; a paused target's actions wait until it resumes.
  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(const Node* target);
  void removeAll();
  int numberOfRunningActionsInTarget(const Node* target) const;
  void pauseTarget(const Node* target);
  void resumeTarget(const Node* target);

  void update(double dt);
  // Some action will change something in the next frame (a paused target's do not).
  bool hasRunningActions() const;

 private:
  struct Slot {
    Action* action;
    bool dead = false;
    bool fresh = false;  // added during this update: first step in the next one
  };
  struct Entry {
    Node* target = nullptr;
    std::vector<Slot> slots;
    bool paused = false;
    bool dead = false;
  };
  Entry* find(const Node* target) const;
  void compact();

  std::vector<Entry*> entries_;
  std::unordered_map<const Node*, Entry*> byTarget_;
  bool updating_ = false;
};

}  // namespace engine
