// The title screen: the game's name wiggles and hops, the play button leads to
// the flavour selection, the back key ends the game.
#pragma once

#include "app/Pictures.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"

class MainScreen : public engine::Layer {
 public:
  static MainScreen* create();
  static engine::Scene* scene();
  // What the screen shows, named so the screen before it can have them decoded ahead.
  static PictureList pictures();
  ~MainScreen() override;
  bool init() override;

  void onTouchesBegan(const engine::TouchList& touches);
  void onTouchesMoved(const engine::TouchList& touches);
  void onTouchesEnded(const engine::TouchList& touches);
  void onKeyReleased(engine::KeyCode code);

  void playTitle(float);
  void menuLevel(engine::MenuImageButton* sender);
  void goToLevel(float);
  void setToucheOff(float delay);
  void setToucheOn(float);

  engine::Sprite* titleSprite = nullptr;
  engine::MenuImageButton* playButton = nullptr;
  engine::Menu* playMenu = nullptr;
  // 0 nothing pending, 1 open the flavour selection screen.
  int nextTarget = 0;
};
