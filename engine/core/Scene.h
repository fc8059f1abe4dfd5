// A scene is the root of one screen; a layer is a full-window node that a
// screen's game class derives from. Both are placed by their lower-left corner.
#pragma once

#include "engine/core/Node.h"

namespace engine {

class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
};

class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
};

}  // namespace engine
