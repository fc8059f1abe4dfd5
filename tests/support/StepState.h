// Everything of a step's objects that its rules read or set, to compare a step
// with itself: the overlays that only look (the idle hint, the "not this"
// answer) are left out.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Node.h"
#include "steps/frame/StepAnswer.h"
#include "steps/frame/StepHint.h"

namespace testing_support {

struct NodeState {
  int tag;
  engine::Vec2 position;
  float scaleX, scaleY, rotation;
  bool visible;
  int opacity;
  int runningActions;
  bool operator==(const NodeState&) const = default;
};

// `unread` are left out too: nodes whose state a step's rules set without its player seeing.
inline void collectState(engine::Node* n, std::vector<NodeState>& out, const std::vector<engine::Node*>& unread) {
  if (dynamic_cast<StepHint*>(n) || dynamic_cast<StepAnswer*>(n)) return;
  if (std::find(unread.begin(), unread.end(), n) == unread.end())
    out.push_back({n->getTag(), n->getPosition(), n->getScaleX(), n->getScaleY(), n->getRotation(), n->isVisible(),
                   n->getOpacity(), n->getNumberOfRunningActions()});
  for (engine::Node* c : n->getChildren()) collectState(c, out, unread);
}

inline std::vector<NodeState> stateOf(engine::Node* step, const std::vector<engine::Node*>& unread = {}) {
  std::vector<NodeState> s;
  collectState(step, s, unread);
  return s;
}

}  // namespace testing_support
