// Step 7: decorating. The scoops of step 6 come back as one picture over the same
// bowl; three category buttons open strips of chocolate pieces, dried fruit and
// fruit, and each tap on a thumbnail drops that topping at a random place over the
// bowl. Once every kind has been used the next button shows; pressing it writes
// the decorated dessert back into the same picture for the eating step.
#pragma once

#include "app/Pictures.h"
#include <vector>

#include "engine/core/Scene.h"
#include "engine/nodes/ScrollView.h"
#include "steps/frame/StepFrame.h"

class PlayArea_7 : public StepFrame {
 public:
  PlayArea_7() : StepFrame(7) {}
  static PlayArea_7* create();
  static engine::Scene* scene();
  // What the screen shows, named so the screen before it can have them decoded ahead.
  static PictureList pictures();
  void CreatePlayArea() override;

  // The bowl of used_bowl, its front drawn over the dessert and the toppings.
  engine::Sprite* bowlBack = nullptr;
  engine::Sprite* bowlFront = nullptr;
  // Each opens its own strip and closes the others.
  engine::Sprite* chocolateButton = nullptr;
  engine::Sprite* dryFruitButton = nullptr;
  engine::Sprite* fruitButton = nullptr;
  // Closed at scale 0, open at scale 1; at most one is open.
  engine::ScrollView* chocolateStrip = nullptr;
  engine::ScrollView* dryFruitStrip = nullptr;
  engine::ScrollView* fruitStrip = nullptr;
  // Thumbnail k of a kind at index k - 1, inside its strip's container.
  std::vector<engine::Sprite*> chocolateThumbs;
  std::vector<engine::Sprite*> dryFruitThumbs;
  std::vector<engine::Sprite*> fruitThumbs;
  // Set once a topping of that kind has been added; all three show the next button.
  bool chocolateUsed = false;
  bool dryFruitUsed = false;
  bool fruitUsed = false;
  // The step-6 picture first, then topping k with tag 100 + k; the node the capture draws.
  engine::Layer* toppingLayer = nullptr;
  // The sprite of the dessert picture inside toppingLayer (empty when the file cannot be read).
  engine::Sprite* dessertPicture = nullptr;
  int toppingCount = 0;
  engine::Vec2 touchStartPoint;

 protected:
  void touchBegan(engine::Vec2 p) override;
  void touchEnded(engine::Vec2 p) override;
  void clickPhoto() override;

 private:
  // The kind whose strip is open, or -1.
  int openKind() const;
  // Adds a topping of thumbnail k of kind `kind` when p hits it; true when it did.
  bool tapThumbnail(int kind, engine::Vec2 p);
  // Toggles the kind's strip; true when p hit an idle category button.
  bool tapCategoryButton(engine::Vec2 p);
  bool touchMovedSomething() override;
  // Each strip's scroll offset when the touch began.
  float stripOffsetsAtTouch_[3] = {};
};
