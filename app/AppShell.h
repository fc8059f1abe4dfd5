// The game's application object: starts the game inside the engine and stops
// and resumes it when the app goes to the background and back.
#pragma once

#include "engine/app/Application.h"

class AppShell : public engine::Application {
 public:
  void initSurfaceAttributes() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
  // Starts decoding the first screen's pictures; a platform calls it as early as
  // it can, so they are ready when the game launches.
  static void preloadFirstScreen();
  // Opens the steps' banner font and shapes a word with it. Its first shaping is one
  // long piece of work where frames share their thread with it (a page), which a
  // platform like that does while it starts, before the first picture.
  // In pieces, from 0; true while more remain.
  static bool prepareFonts(int piece);
};
