// The flavour selection screen: five flavour tiles lead to the first play step,
// the home button and the back key to the title screen.
#pragma once

#include "app/Pictures.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"

class LevelScreen : public engine::Layer {
 public:
  static LevelScreen* create();
  static engine::Scene* scene();
  // What the screen shows, named so the screen before it can have them decoded ahead.
  static PictureList pictures();
  ~LevelScreen() override;
  bool init() override;

  void onTouchesBegan(const engine::TouchList& touches);
  void onTouchesMoved(const engine::TouchList& touches);
  void onTouchesEnded(const engine::TouchList& touches);
  void onKeyReleased(engine::KeyCode code);

  void menuLevel(engine::MenuImageButton* sender);
  void goToLevel(float);
  void setToucheOff(float delay);
  void setToucheOn(float);

  engine::Sprite* background = nullptr;
  engine::MenuImageButton* homeButton = nullptr;
  engine::Menu* homeMenu = nullptr;
  // Tile n shows flavour n; index 0 is unused.
  engine::Sprite* flavourTiles[6] = {};
  // 0 nothing pending, 1 open the title screen, 2 open the first play step.
  int nextTarget = 0;

 private:
  // The home button and the back key both go back to the title from above.
  void slideHome();
};
