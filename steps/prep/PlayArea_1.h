// Step 1: cutting the fruit.
#pragma once

#include "engine/core/Scene.h"

class PlayArea_1 : public engine::Layer {
 public:
  static PlayArea_1* create();
  static engine::Scene* scene();
};
