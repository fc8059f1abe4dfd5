// Step 8: eating and keeping a picture. The decorated dessert comes back as the
// picture step 7 wrote and is copied once into a window-sized canvas over the
// bowl; every tap that is not a button press erases a brush-shaped bite from the
// canvas with a sparkle. Mail and save write the screen without its buttons as
// the keepsake for the host; home goes back to the title. There is no next button.
#pragma once

#include <vector>

#include "app/Pictures.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ParticleEmitter.h"
#include "engine/nodes/RenderTarget.h"
#include "steps/frame/StepFrame.h"

class PlayArea_8 : public StepFrame {
 public:
  PlayArea_8() : StepFrame(8) {}
  static PlayArea_8* create();
  static engine::Scene* scene();
  // What the screen shows, named so the screen before it can have them decoded ahead.
  static PictureList pictures();
  void CreatePlayArea() override;

  // The bowl of used_bowl; only the canvas between them is eaten.
  engine::Sprite* bowlBack = nullptr;
  engine::Sprite* bowlFront = nullptr;
  engine::Sprite* mailButton = nullptr;
  engine::Sprite* saveButton = nullptr;
  engine::Sprite* homeButton = nullptr;
  // The dessert being eaten: the picture as loaded, losing a hole per bite.
  engine::RenderTarget* eatCanvas = nullptr;
  // Behind the background, so it shows only through what it erases from the canvas.
  engine::Sprite* eraserBrush = nullptr;
  engine::ParticleEmitter* biteSparkle = nullptr;
  // Thrown up over the bowl when the last of the dessert is eaten; never in the keepsake.
  engine::ParticleEmitter* emptyBowlCelebration = nullptr;
  bool celebrated = false;
  // The loaded picture, behind the background; empty when the file cannot be read.
  engine::Sprite* dessertPicture = nullptr;

  // Writes the keepsake: this layer without its three buttons.
  void clickPhoto() override;

 protected:
  void touchEnded(engine::Vec2 p) override;
  void createExtras() override;

 private:
  // Takes a bite at p: brush into the canvas, sparkle there, banner gone on the first.
  void bite(engine::Vec2 p);
  // How much of the dessert is left, kept beside the canvas on a coarse grid so
  // that no bite has to read the canvas back: what the picture held at first,
  // less what every bite's brush took.
  void measureDessert();
  void eatFromMeasure();
  int crumbsLeft() const;
  void celebrateEmptyBowl();
  std::vector<float> left_;
  int firstCells_ = 0;
  // Mail and save: input back in 1 s, keepsake written, pulse, then the host call.
  void handOver(engine::Sprite* button, void (*hostCall)());
  // The latest keepsake write, whose answer (a flash, or a shake) follows the host's outcome.
  std::shared_ptr<const engine::SaveResult> keepsakeWrite_;
};
