// Step 4: filling the mould. One tap on the container tilts it over the mould;
// the stream pours while the base rises in the mould, and two seconds after the
// tap the next button shows.
#pragma once

#include "app/Pictures.h"
#include "engine/actions/Action.h"
#include "steps/frame/StepFrame.h"

class PlayArea_4 : public StepFrame {
 public:
  PlayArea_4() : StepFrame(4) {}
  static PlayArea_4* create();
  static engine::Scene* scene();
  // What the screen shows, named so the screen before it can have them decoded ahead.
  static PictureList pictures();
  void CreatePlayArea() override;

  // The container's state, kept in its sprite tag.
  enum ContainerState { kWaiting = 0, kOffered = 1, kUsed = 2 };

  engine::Sprite* mouldSprite = nullptr;
  // A child of the mould, anchored at the middle of its bottom edge: it starts
  // half wide and flat, and grows to full size while the stream pours.
  engine::Sprite* mouldFilling = nullptr;
  // The tap target; it slides in from the right once the step opens.
  engine::Sprite* baseContainer = nullptr;
  // Hidden until the pour; plays the stream's frames.
  engine::Sprite* pourStream = nullptr;
  // The counter of the loop that builds the stream's frame list.
  int loopIndex = 0;

 protected:
  // The container slides in a second after the step opens.
  const engine::Node* namedByFirstLine() const override { return baseContainer; }
  void touchEnded(engine::Vec2 p) override;

 private:
  void pour();

  engine::Animation pourFrames_;
};
