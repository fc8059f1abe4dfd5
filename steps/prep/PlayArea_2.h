// Step 2: juicing. One press on the juicer's button presses the fruit into juice;
// two seconds later the next button shows.
#pragma once

#include "app/Pictures.h"
#include "steps/frame/StepFrame.h"

class PlayArea_2 : public StepFrame {
 public:
  PlayArea_2() : StepFrame(2) {}
  static PlayArea_2* create();
  static engine::Scene* scene();
  // What the screen shows, named so the screen before it can have them decoded ahead.
  static PictureList pictures();
  void CreatePlayArea() override;

  // Shows frame 1 at first and frame 11 after pressing.
  engine::Sprite* juicer = nullptr;
  // An invisible hit area over the button drawn on the juicer; its tag is the press state (0, then 1).
  engine::Sprite* pressButton = nullptr;

 protected:
  void touchEnded(engine::Vec2 p) override;
};
