/*
 * Ties the running scene, input, actions and scheduler together and drives them one frame at a
 * time. mainLoop() moves the clock, applies a requested scene, steps actions and then scheduled
 * calls, draws through the hook, runs the after-draw tasks and drains the autorelease pool. A
 * replacement scene waits in next_ until applyNextScene() runs, so a scene is not torn down inside
 * the call that asks for another. Touches are tracked here from begin to end and passed on to the
 * dispatcher. reset() takes it all down in order.
 */
#include "engine/app/Engine.h"

#include <algorithm>
#include <cstdio>

#include "engine/actions/ActionManager.h"
#include "engine/app/FrameTimes.h"
#include "engine/app/Transition.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Workers.h"
#include "engine/system/Log.h"
#include "engine/time/Scheduler.h"

namespace engine {

namespace {
// A frame that took less than this has room for one background task after it.
constexpr double kSliceAfterMs = 8;
}  // namespace

Engine& Engine::get() {
  static Engine engine;
  return engine;
}

Engine::Engine()
    : actions_(new ActionManager), scheduler_(new Scheduler), dispatcher_(new EventDispatcher) {
  // Traces are stamped with the engine's own time, which mainLoop() advances by dt, not with the
  // wall clock.
  trace::setClock([this] { return time(); });
}

Engine::~Engine() {
  // Leaving scenes and releasing nodes can call back into the managers, so all of that happens
  // before they are deleted.
  reset();
  delete dispatcher_;
  delete scheduler_;
  delete actions_;
}

void Engine::reset() {
  // Work promised for the end of the frame (pictures to save) is still done, and finished.
  // A task waiting for a write looks again once the write has ended.
  finishOffFrameWork(true);
  // Each round takes the whole list, so a task that queues another does not change the vector
  // being walked; rounds go on until none is left.
  while (!afterDraw_.empty()) {
    std::vector<std::function<void()>> tasks;
    tasks.swap(afterDraw_);
    for (auto& task : tasks) task();
    finishOffFrameWork(true);
  }
  if (running_) {
    if (running_->isRunning()) running_->onExit();
    Scene* s = running_;
    // Cleared before the release, so code run by the scene's destruction does not find it as the
    // running scene.
    running_ = nullptr;
    s->release();
  }
  if (next_) {
    Scene* s = next_;
    next_ = nullptr;
    s->release();
  }
  AutoreleasePool::get().drain();
  actions_->removeAll();
  scheduler_->unscheduleAll();
  dispatcher_->removeAllListeners();
  AutoreleasePool::get().drain();
  for (Touch* t : touches_) delete t;
  touches_.clear();
  if (view_) {
    view_->release();
    view_ = nullptr;
  }
  // A transition cut off by the reset does not reach transitionFinished(), so input is switched
  // back on here.
  dispatcher_->setEnabled(true);
  app_ = nullptr;
  surface_ = {};
  animating_ = true;
  ended_ = false;
  clockReset_ = false;
  platformPresents_ = false;
  setOffFrameWorkInBackground(false);
  sceneChanged_ = false;
  shown_ = 0;
  endAfter_ = 0;
  time_.store(0, std::memory_order_relaxed);
  frames_ = 0;
  drawHook_ = nullptr;
  afterDraw_.clear();
}

// --- application -------------------------------------------------------------------

bool Engine::launch() {
  if (!app_) return false;
  app_->initSurfaceAttributes();
  return app_->applicationDidFinishLaunching();
}

void Engine::enterBackground() {
  if (app_) app_->applicationDidEnterBackground();
}

void Engine::enterForeground() {
  if (app_) app_->applicationWillEnterForeground();
}

// --- render view ---------------------------------------------------------------------

void Engine::setRenderView(RenderView* view) {
  if (view == view_) return;
  if (view) view->retain();
  if (view_) view_->release();
  view_ = view;
}

Size Engine::getWinSize() const { return view_ ? view_->getDesignResolutionSize() : Size{}; }

Vec2 Engine::convertToDesign(Vec2 view) const { return view_ ? view_->viewToDesign(view) : view; }

// --- scenes --------------------------------------------------------------------------

std::string Engine::screenName(Scene* scene) {
  // A transition is named after its incoming scene, and a scene after its first Layer child, or
  // its own class if it has none.
  if (!scene) return "none";
  Scene* shown = scene;
  if (auto* t = dynamic_cast<TransitionScene*>(scene)) shown = t->incoming();
  const auto& kids = shown->getChildren();
  for (Node* child : kids)
    if (dynamic_cast<Layer*>(child)) return child->className();
  return shown->className();
}

// The first scene enters at once; with one already running, the call turns into a replacement.
void Engine::runWithScene(Scene* scene) {
  if (!scene || running_) {
    if (scene) replaceScene(scene);
    return;
  }
  scene->retain();
  running_ = scene;
  trace::emit("scene", screenName(scene));
  scene->onEnter();
}

void Engine::replaceScene(Scene* scene) {
  if (!scene) return;
  if (frametimes::enabled()) frametimes::note("build " + screenName(scene));
  // The last request before the switch wins. Retaining first keeps a scene alive when it is asked
  // for twice in a row.
  scene->retain();
  if (next_) next_->release();
  next_ = scene;
}

void Engine::applyNextScene() {
  if (!next_) return;
  Scene* next = next_;
  // Cleared first, so a replaceScene() made from the onEnter() or onExit() calls below is kept for
  // the next pass.
  next_ = nullptr;

  // A transition that has ended hands its already running incoming scene over.
  if (auto* t = dynamic_cast<TransitionScene*>(running_); t && t->finished() && next == t->incoming()) {
    running_ = next;  // keeps the reference taken by replaceScene
    sceneChanged_ = true;
    t->onExit();
    t->release();
    return;
  }

  Scene* old = running_;
  running_ = next;
  sceneChanged_ = true;
  if (auto* t = dynamic_cast<TransitionScene*>(next)) {
    // to_string writes six decimals and four characters are kept: 0.5 gives "0.500000" and then
    // "0.50".
    trace::emit("scene", screenName(next) + " " + transitionName(t->kind()) + " " + std::to_string(t->duration()).substr(0, 4));
    t->begin(old);  // takes its own reference to the old scene
    if (old) old->release();
    t->onEnter();
    return;
  }
  trace::emit("scene", screenName(next));
  if (old) {
    if (old->isRunning()) old->onExit();
    old->release();
  }
  next->onEnter();
}

void Engine::transitionFinished(TransitionScene* t) {
  // A transition that is no longer the running scene is ignored. Otherwise its incoming scene is
  // queued, and applyNextScene() recognises the match and takes the handover path, which does not
  // enter that scene again.
  if (running_ != t) return;
  dispatcher_->setEnabled(true);
  replaceScene(t->incoming());
}

// --- loop ------------------------------------------------------------------------------

void Engine::startAnimation() {
  // Only a start from standstill asks for a clock reset. After end() this does not revive the
  // loop, since mainLoop() also checks ended_.
  if (!animating_) clockReset_ = true;
  animating_ = true;
}

void Engine::end() {
  if (!endAllowed_) {
    log("the game asked to end; this platform stays open");
    return;
  }
  ended_ = true;
  animating_ = false;
}

void Engine::mainLoop(double dt) {
  if (ended_ || !animating_) return;
  if (dt < 0) dt = 0;
  // Start mark for the time test near the end: a frame that took 5 ms has room for a background
  // slice, one that took 12 ms has not.
  const double frameStart = frametimes::nowMs();
  // What finished off the frame (pictures written) is known from this frame on.
  finishOffFrameWork(false);
  // Time moves before actions and scheduled calls run, so they read the time at the end of this
  // step.
  time_.store(time() + dt, std::memory_order_relaxed);
  ++frames_;
  // Applied twice per frame: here for requests made between frames, such as from a touch, and
  // again after the updates so that a scene they asked for is the one drawn.
  applyNextScene();
  actions_->update(dt);
  scheduler_->update(dt);
  applyNextScene();
  frametimes::updateDone();
  if (frametimes::enabled() && dynamic_cast<TransitionScene*>(running_)) frametimes::note("transition");
  if (drawHook_ && running_) drawHook_(running_);
  // Tasks may queue further tasks for the next frame.
  std::vector<std::function<void()>> tasks;
  tasks.swap(afterDraw_);
  const double tasksStart = frametimes::nowMs();
  for (auto& task : tasks) task();
  if (!tasks.empty()) frametimes::note("capture", frametimes::nowMs() - tasksStart);
  // Has to come before the trim below, because objects waiting in the pool may still hold
  // textures.
  AutoreleasePool::get().drain();
  // What the old scene used is free now; the cache keeps it unless it is over budget.
  if (std::exchange(sceneChanged_, false)) TextureCache::get().trim();
  // With no threads to decode ahead on, a little of that work fits after each frame.
  if (backgroundThreads() == 0 && frametimes::nowMs() - frameStart < kSliceAfterMs)
    runBackgroundSlice(1);
  frametimes::drawDone();
  // With platformPresents_ set, the frame is not counted here and frameShown() has to be called
  // from outside the loop.
  if (!platformPresents_) frameShown();
}

double Engine::idleFor() const {
  // 1e30 means no frame is wanted, 0 means one is wanted now, and otherwise the result is the
  // scheduler's wait. Actions of paused nodes do not keep the loop awake.
  if (ended_ || !animating_) return 1e30;
  if (next_ || !afterDraw_.empty() || dynamic_cast<TransitionScene*>(running_) || actions_->hasRunningActions())
    return 0;
  return scheduler_->timeToNext();
}

void Engine::frameShown() {
  ++shown_;
  if (frametimes::enabled()) {
    frametimes::presented();
    frametimes::endFrame(frames_, time(), screenName(running_));
  }
  // An endAfter_ of 0 sets no limit; with 3, the third shown frame calls end(), which still obeys
  // endAllowed_.
  if (endAfter_ && shown_ >= endAfter_) end();
}

// --- input -------------------------------------------------------------------------------

Touch* Engine::touchFor(int id, Vec2 view, bool create) {
  // A known finger is moved to the new point and returned; an unknown one gives null unless create
  // is set.
  for (Touch* t : touches_)
    if (t->getId() == id) {
      t->moveTo(view);
      return t;
    }
  if (!create) return nullptr;
  auto* t = new Touch(id, view);
  touches_.push_back(t);
  return t;
}

void Engine::touchesBegan(const std::vector<std::pair<int, Vec2>>& touches) {
  TouchList list;
  for (auto& [id, view] : touches) {
    // A finger that begins again without having ended starts afresh.
    auto it = std::find_if(touches_.begin(), touches_.end(), [&, id = id](Touch* t) { return t->getId() == id; });
    if (it != touches_.end()) {
      // The old touch is dropped without an Ended or Cancelled event.
      delete *it;
      touches_.erase(it);
    }
    list.push_back(touchFor(id, view, true));
  }
  dispatcher_->dispatchTouches(TouchPhase::Began, list);
}

void Engine::touchesMoved(const std::vector<std::pair<int, Vec2>>& touches) {
  // Fingers with no tracked touch are left out, but the dispatch happens even when the list ends
  // up empty.
  TouchList list;
  for (auto& [id, view] : touches)
    if (Touch* t = touchFor(id, view, false)) list.push_back(t);
  dispatcher_->dispatchTouches(TouchPhase::Moved, list);
}

void Engine::endTouches(const std::vector<std::pair<int, Vec2>>& touches, bool cancelled) {
  TouchList list;
  for (auto& [id, view] : touches)
    if (Touch* t = touchFor(id, view, false)) list.push_back(t);
  dispatcher_->dispatchTouches(cancelled ? TouchPhase::Cancelled : TouchPhase::Ended, list);
  // Freed only after the dispatch, so listeners can read the final position; a pointer they keep
  // beyond that call would dangle.
  for (Touch* t : list) {
    touches_.erase(std::find(touches_.begin(), touches_.end(), t));
    delete t;
  }
}

void Engine::touchesEnded(const std::vector<std::pair<int, Vec2>>& touches) { endTouches(touches, false); }
void Engine::touchesCancelled(const std::vector<std::pair<int, Vec2>>& touches) { endTouches(touches, true); }

void Engine::keyPressed(KeyCode code) { dispatcher_->dispatchKey(code, true); }
void Engine::keyReleased(KeyCode code) { dispatcher_->dispatchKey(code, false); }

}  // namespace engine
