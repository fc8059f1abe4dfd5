// The game's application object: the engine calls these hooks on its main thread.
#pragma once

namespace engine {

struct SurfaceAttributes {
  int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
  bool operator==(const SurfaceAttributes&) const = default;
};

class Application {
 public:
  virtual ~Application() = default;
  // Called before the render view is made: ask for the drawing surface here.
  virtual void initSurfaceAttributes() {}
  // Called once; false refuses the launch.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}
};

}  // namespace engine
