// Step 6: choosing a bowl and scooping. A strip of nine thumbnails swaps the bowl;
// the spoon, dragged through the frozen dessert, takes a scoop and drops it where
// it is let go, and dropped scoops can be moved again. The next button keeps the
// dropped scoops as the dessert picture the decorating step draws back.
#pragma once

#include "app/Pictures.h"
#include <array>

#include "engine/nodes/ScrollView.h"
#include "steps/frame/StepFrame.h"

class PlayArea_6 : public StepFrame {
 public:
  PlayArea_6() : StepFrame(6) {}
  static PlayArea_6* create();
  static engine::Scene* scene();
  // What the screen shows, named so the screen before it can have them decoded ahead.
  static PictureList pictures();
  void CreatePlayArea() override;

  // The k-th dropped scoop carries this tag plus k.
  static constexpr int kScoopTagBase = 100;

  // The two halves of bowl `used_bowl`; the scoops lie between them.
  engine::Sprite* bowlBack = nullptr;
  engine::Sprite* bowlFront = nullptr;
  // Opens and closes the bowl strip; the hint blinks beside it until it is first opened.
  engine::Sprite* bowlButton = nullptr;
  engine::Sprite* tapHereHint = nullptr;
  engine::Sprite* mouldSprite = nullptr;
  // The frozen dessert, a child of the mould; it shrinks with the first loads.
  engine::Sprite* mouldFilling = nullptr;
  // Closed at scale 0, open at scale 1.
  engine::ScrollView* bowlStrip = nullptr;
  // Thumbnail k (1 to 9) is bowlThumbs[k - 1], in the strip's container.
  std::array<engine::Sprite*, 9> bowlThumbs{};
  engine::Sprite* spoonSprite = nullptr;
  // The scoop riding on the spoon; opacity 0 means the spoon is empty.
  engine::Sprite* spoonScoop = nullptr;
  // Holds every dropped scoop; the node the dessert picture is drawn from.
  engine::Layer* scoopLayer = nullptr;
  int scoopCount = 0;
  // 1 while the spoon is being dragged.
  int spoonHeld = 0;
  engine::Vec2 touchStartPoint;
  // Where the spoon stood when it was picked up; it glides back there.
  engine::Vec2 dragHomePosition;

 protected:
  void touchBegan(engine::Vec2 p) override;
  void touchMoved(engine::Vec2 p) override;
  void touchEnded(engine::Vec2 p) override;
  void clickPhoto() override;
  bool touchMovedSomething() override;

 private:
  void createBowlStrip();
  bool stripOpen() const;
  // The thumbnail under p, chosen when it shows another bowl and is not pulsing.
  void chooseBowlAt(engine::Vec2 p);
  void toggleBowlStrip();
  void loadSpoonIfInDessert();
  void dropScoop();

  float stripOffsetAtTouch_ = 0;
};
