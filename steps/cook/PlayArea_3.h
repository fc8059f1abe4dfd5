// Step 3: the mixing bench. Six ingredients are offered one at a time and go
// into the container on the stove: cream, juice and sugar are tapped and pour,
// three eggs are dragged in and crack open, milk and vanilla are tapped, the
// stove is switched on, and a rotary egg beater held over the mix stirs it
// until both of its layers are opaque.
#pragma once

#include <array>

#include "app/Pictures.h"
#include "steps/frame/StepFrame.h"

class PlayArea_3 : public StepFrame {
 public:
  PlayArea_3() : StepFrame(3) {}
  ~PlayArea_3() override;
  static PlayArea_3* create();
  static engine::Scene* scene();
  // What the screen shows, named so the screen before it can have them decoded ahead.
  static PictureList pictures();
  void CreatePlayArea() override;

  // An item's state, kept in its sprite tag. The stage is whichever item is offered.
  enum ItemState { kNotOffered = 0, kOffered = 1, kUsed = 2 };
  // What the current touch drags.
  enum Dragged { kNothing = 0, kEggOne = 1, kEggThree = 3, kBeater = 4 };

  int selectedItem = kNothing;
  // Where the dragged egg was picked up; it goes back there when it is not dropped in.
  engine::Vec2 dragHomePosition;

  engine::Sprite* stoveSprite = nullptr;
  engine::Sprite* containerSprite = nullptr;
  // Inside the container: they grow from nothing when poured.
  engine::Sprite* creamLayer = nullptr;
  engine::Sprite* juiceLayer = nullptr;
  engine::Sprite* sugarLayer = nullptr;
  // A hidden open egg marks a free place in the container.
  std::array<engine::Sprite*, 3> openEggs{};
  // The stirred mix over everything; their opacities are the stirring progress.
  engine::Sprite* mixLayerOne = nullptr;
  engine::Sprite* mixLayerTwo = nullptr;

  engine::Sprite* creamBottle = nullptr;
  engine::Sprite* juiceGlass = nullptr;
  engine::Sprite* sugarBottle = nullptr;
  engine::Sprite* milkBottle = nullptr;
  engine::Sprite* vanillaBottle = nullptr;
  // The tilted glass seen while the juice pours.
  engine::Sprite* juicePouringGlass = nullptr;
  std::array<engine::Sprite*, 3> eggs{};
  // Hidden until they play their pouring frames.
  engine::Sprite* creamPour = nullptr;
  engine::Sprite* juicePour = nullptr;
  engine::Sprite* sugarSift = nullptr;
  engine::Sprite* milkPour = nullptr;
  engine::Sprite* vanillaPour = nullptr;
  // An invisible tap area until it is tapped; then the lit stove control.
  engine::Sprite* stoveSwitch = nullptr;
  engine::Sprite* eggBeater = nullptr;
  // Scratch counter of the egg loop; no meaning between events.
  int loopIndex = 0;

  // The tap handlers, in the order the items are offered.
  void pourCream();
  void pourJuice();
  void siftSugar();
  void pourMilk();
  void pourVanilla();
  void switchStoveOn();

 protected:
  // The cream bottle slides in after the step opens.
  const engine::Node* namedByFirstLine() const override { return creamBottle; }
  void touchBegan(engine::Vec2 p) override;
  void touchMoved(engine::Vec2 p) override;
  void touchEnded(engine::Vec2 p) override;

 private:
  void dropEgg();
  void stir();
  void completeMix();
  void stopMixing();
  void stopWhisk();
  // Puts back what was dragged; the egg that went home, if one did.
  engine::Sprite* releaseDragged();
  void hush() override;
  // An item's position in play (an egg's home), wherever it is parked now.
  engine::Vec2 workingPosition(const engine::Sprite* item);
  void slideIn(engine::Sprite* item, float wait);
  void refreshBanner(const char* text, const engine::Node* named, float bannerWait, float labelWait);

  // The whisk's looping sound while the mix turns; 0 when it is quiet.
  unsigned whiskSound_ = 0;
};
