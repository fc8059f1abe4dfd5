// Step 5: freezing. The filled mould stands in the fridge while a red number
// counts down from 30 to 00, one tick every 0.3 s; at 00 the next button shows.
// The player only waits.
#pragma once

#include "app/Pictures.h"
#include "steps/frame/StepFrame.h"

class PlayArea_5 : public StepFrame {
 public:
  PlayArea_5() : StepFrame(5) {}
  static PlayArea_5* create();
  static engine::Scene* scene();
  // What the screen shows, named so the screen before it can have them decoded ahead.
  static PictureList pictures();
  void CreatePlayArea() override;

  // One countdown tick, repeating every 0.3 s until the count reaches 0.
  void timer_start(float);

  // Ticks left: 30 when the step opens, 0 at the end.
  int countdownValue = 0;
  engine::Sprite* fridgeBack = nullptr;
  engine::Sprite* mouldSprite = nullptr;
  // A child of the mould, as it was left at the end of the mould step.
  engine::Sprite* mouldFilling = nullptr;
  // Drawn over the mould, so the mould stands inside the fridge.
  engine::Sprite* fridgeFront = nullptr;

 private:
  void showCount();
};
