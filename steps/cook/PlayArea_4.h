// Step 4: pouring the base into the mould.
#pragma once

#include "steps/frame/PlaceholderStep.h"

class PlayArea_4 : public PlaceholderStep<4> {
 public:
  static PlayArea_4* create();
  static engine::Scene* scene();
};
