// Step 8: eating and keeping a picture.
#pragma once

#include "steps/frame/PlaceholderStep.h"

class PlayArea_8 : public PlaceholderStep<8> {
 public:
  static PlayArea_8* create();
  static engine::Scene* scene();
};
