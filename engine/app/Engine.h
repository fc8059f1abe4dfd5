// The loop owner: runs scenes, advances time, and connects the platform
// (window, clock, input) with the game (application hooks, scenes).
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/RenderView.h"
#include "engine/input/Touch.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Scene;
class Scheduler;
class TransitionScene;

class Engine {
 public:
  static Engine& get();
  // Destroys every scene, node, timer, action and listener and starts afresh (tests, shutdown).
  void reset();

  // --- application ---------------------------------------------------------------
  void setApplication(Application* app) { app_ = app; }
  Application* application() const { return app_; }
  // Asks for the surface attributes, then calls the launch hook; false if the launch was refused.
  bool launch();
  void setSurfaceAttributes(const SurfaceAttributes& a) { surface_ = a; }
  const SurfaceAttributes& surfaceAttributes() const { return surface_; }
  // The platform reports these; they reach the application's hooks.
  void enterBackground();
  void enterForeground();

  // --- render view -----------------------------------------------------------------
  RenderView* getRenderView() const { return view_; }
  void setRenderView(RenderView* view);
  // The design size once a design resolution is set, the frame size before.
  Size getWinSize() const;
  Vec2 convertToDesign(Vec2 view) const;

  // --- scenes ------------------------------------------------------------------------
  void runWithScene(Scene* scene);
  // Takes effect within the current frame, after timers and actions; a transition
  // scene begins its transition then.
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const { return running_; }
  // The class of the running screen's layer (the scene's first child), or of the scene.
  static std::string screenName(Scene* scene);

  // --- loop --------------------------------------------------------------------------
  // Stopped: no frames, no timers, no actions; restarting does not make up for the pause.
  void stopAnimation() { animating_ = false; }
  void startAnimation();
  bool isAnimating() const { return animating_; }
  // Ends the game: the platform leaves its loop. A platform whose program is
  // closed only by its user (a web page) refuses, and the game stays where it is.
  void end();
  void setEndAllowed(bool allowed) { endAllowed_ = allowed; }
  bool hasEnded() const { return ended_; }
  // One frame of dt seconds.
  void mainLoop(double dt);
  // True once after startAnimation: the platform restarts its frame clock.
  bool takeClockReset() { return std::exchange(clockReset_, false); }
  // The engine's clock; any thread may read it (the trace stamps lines logged by
  // the decode-ahead and writing threads with it), only the frame's thread moves it.
  double time() const { return time_.load(std::memory_order_relaxed); }
  unsigned long frames() const { return frames_; }

  // Seconds for which nothing will change unless input arrives: 0 while anything
  // moves (an action, an every-frame timer, a transition, a scene to enter, work
  // promised after the next draw), else the time to the next timer (huge: none).
  // A platform may sleep that long instead of drawing the same frame again.
  double idleFor() const;

  // Draws the frame (the compositor installs it); tasks run right after the frame is drawn.
  void setDrawHook(std::function<void(Scene*)> hook) { drawHook_ = std::move(hook); }
  void runAfterDraw(std::function<void()> task) { afterDraw_.push_back(std::move(task)); }
  // A platform that shows frames itself calls frameShown after each one (frame
  // times); otherwise a frame counts as shown once it is drawn.
  void setPlatformPresents(bool on) { platformPresents_ = on; }

  void frameShown();
  // Ends the game once n frames have been shown (0: never); for timing whole runs.
  void endAfterFrames(unsigned long n) { endAfter_ = n; }

  ActionManager& actionManager() { return *actions_; }
  Scheduler& scheduler() { return *scheduler_; }
  EventDispatcher& eventDispatcher() { return *dispatcher_; }

  // --- input from the platform (view pixels, origin top-left) ---------------------------
  void touchesBegan(const std::vector<std::pair<int, Vec2>>& touches);
  void touchesMoved(const std::vector<std::pair<int, Vec2>>& touches);
  void touchesEnded(const std::vector<std::pair<int, Vec2>>& touches);
  void touchesCancelled(const std::vector<std::pair<int, Vec2>>& touches);
  void keyPressed(KeyCode code);
  void keyReleased(KeyCode code);
  size_t activeTouches() const { return touches_.size(); }

 private:
  Engine();
  ~Engine();
  void applyNextScene();
  friend class TransitionScene;
  void transitionFinished(TransitionScene* t);
  class Touch* touchFor(int id, Vec2 view, bool create);
  void endTouches(const std::vector<std::pair<int, Vec2>>& touches, bool cancelled);

  Application* app_ = nullptr;
  SurfaceAttributes surface_;
  RenderView* view_ = nullptr;
  Scene* running_ = nullptr;
  Scene* next_ = nullptr;
  bool animating_ = true;
  bool ended_ = false;
  bool endAllowed_ = true;
  bool clockReset_ = false;
  bool platformPresents_ = false;
  bool sceneChanged_ = false;
  unsigned long shown_ = 0;
  unsigned long endAfter_ = 0;
  std::atomic<double> time_{0};
  unsigned long frames_ = 0;
  std::function<void(Scene*)> drawHook_;
  std::vector<std::function<void()>> afterDraw_;
  ActionManager* actions_;
  Scheduler* scheduler_;
  EventDispatcher* dispatcher_;
  std::vector<class Touch*> touches_;
};

}  // namespace engine
