// Step 6: choosing a bowl and scooping.
#pragma once

#include "steps/frame/PlaceholderStep.h"

class PlayArea_6 : public PlaceholderStep<6> {
 public:
  static PlayArea_6* create();
  static engine::Scene* scene();
};
