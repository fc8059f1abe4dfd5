// A small scene that exercises the engine until the game's own screens exist.
#pragma once

#include "engine/app/Application.h"

class SampleApp : public engine::Application {
 public:
  void initSurfaceAttributes() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};

// The script `--demo` plays against it.
extern const char* const kSampleDemoScript;
