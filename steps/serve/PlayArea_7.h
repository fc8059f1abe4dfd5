// Step 7: decorating.
#pragma once

#include "steps/frame/PlaceholderStep.h"

class PlayArea_7 : public PlaceholderStep<7> {
 public:
  static PlayArea_7* create();
  static engine::Scene* scene();
};
