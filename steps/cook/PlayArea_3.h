// Step 3: mixing and cooking the base.
#pragma once

#include "steps/frame/PlaceholderStep.h"

class PlayArea_3 : public PlaceholderStep<3> {
 public:
  static PlayArea_3* create();
  static engine::Scene* scene();
};
