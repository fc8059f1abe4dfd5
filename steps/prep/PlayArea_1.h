// Step 1: cutting the fruit. Strokes across blinking dotted lines take the top
// off the fruit, split it in two and cut each half; every cut swaps pre-drawn
// pictures, and a knife shows the next stroke. Chocolate needs only the top cut.
#pragma once

#include "app/Pictures.h"
#include "steps/frame/StepFrame.h"

class PlayArea_1 : public StepFrame {
 public:
  PlayArea_1() : StepFrame(1) {}
  static PlayArea_1* create();
  static engine::Scene* scene();
  // What the screen shows, named so the screen before it can have them decoded ahead.
  static PictureList pictures();
  void CreatePlayArea() override;

  // A fruit piece's state, kept in its sprite tag.
  enum PieceState { kWaiting = 0, kReady = 1, kCut = 2, kFinishedTopped = 5 };

  engine::Sprite* plate = nullptr;
  engine::Sprite* wholeFruit = nullptr;
  engine::Sprite* toppedFruit = nullptr;
  engine::Sprite* leftHalf = nullptr;
  engine::Sprite* rightHalf = nullptr;
  engine::Sprite* leftHalfHalf = nullptr;
  engine::Sprite* rightHalfHalf = nullptr;
  engine::Sprite* topCutGuide = nullptr;
  engine::Sprite* centreCutGuide = nullptr;
  engine::Sprite* leftCutGuide = nullptr;
  engine::Sprite* rightCutGuide = nullptr;
  engine::Sprite* knife = nullptr;
  // The cut the current touch attempts: 0 none, 1 top, 2 centre, 3 left half, 4 right half.
  int cutMode = 0;
  // The attempt has already moved far enough inside its guide.
  bool cutRecognised = false;
  // Where the current attempt's touch began; kept until the next attempt begins.
  engine::Vec2 touchStartPoint;

 protected:
  void touchBegan(engine::Vec2 p) override;
  void touchMoved(engine::Vec2 p) override;
  void touchEnded(engine::Vec2 p) override;

 private:
  bool chocolate() const;
  void applyCut(int cut);
  void testCompletion();
};
