// Step 5: freezing.
#pragma once

#include "steps/frame/PlaceholderStep.h"

class PlayArea_5 : public PlaceholderStep<5> {
 public:
  static PlayArea_5* create();
  static engine::Scene* scene();
};
