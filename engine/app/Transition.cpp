/*
 * Plays a change of scene as a scene of its own, which holds the outgoing and incoming scenes and
 * places them by a progress from 0 to 1. begin takes the outgoing scene, turns input off and
 * enters the incoming one. onEnter starts the action that drives setProgress and ends in finish,
 * which reports to the engine; onExit then drops the outgoing scene.
 */
#include "engine/app/Transition.h"

#include <cmath>

#include "engine/actions/Action.h"
#include "engine/app/Engine.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

const char* transitionName(TransitionKind kind) {
  switch (kind) {
    case TransitionKind::SlideInFromTop:
      return "slide-in-from-top";
    case TransitionKind::SlideInFromBottom:
      return "slide-in-from-bottom";
    case TransitionKind::MoveInFromRight:
      return "move-in-from-right";
    case TransitionKind::CrossFade:
      return "cross-fade";
  }
  return "transition";
}

// Drives the transition's progress on the action timeline, so it shares its exact timing.
class TransitionProgress : public IntervalAction {
 public:
  // The scene is kept as a plain pointer and not retained, so the action must not outlive the
  // scene that runs it.
  TransitionProgress(TransitionScene* t, double d) : IntervalAction(d), t_(t) {}
  Action* clone() const override {
    auto* a = new TransitionProgress(t_, duration_);
    a->autorelease();
    return a;
  }

 protected:
  void update(double t) override { t_->setProgress(static_cast<float>(t)); }

 private:
  TransitionScene* t_;
};

TransitionScene::TransitionScene(TransitionKind kind, float duration, Scene* incoming)
    : kind_(kind), duration_(duration < 0 ? 0 : duration), in_(incoming) {
  in_->retain();
}

TransitionScene* TransitionScene::create(TransitionKind kind, float duration, Scene* incoming) {
  if (!incoming) return nullptr;
  auto* t = new (std::nothrow) TransitionScene(kind, duration, incoming);
  if (!t) return nullptr;
  if (!t->init()) {
    delete t;
    return nullptr;
  }
  t->autorelease();
  return t;
}

TransitionScene::~TransitionScene() {
  if (out_) out_->release();
  in_->release();
}

void TransitionScene::begin(Scene* outgoing) {
  if (outgoing) {
    outgoing->retain();
    out_ = outgoing;
  }
  Engine::get().eventDispatcher().setEnabled(false);
  // A scene already running is not entered a second time.
  if (!in_->isRunning()) in_->onEnter();
  // Puts a sliding scene at its starting place before the action's first update.
  setProgress(0);
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  auto* progress = new TransitionProgress(this, duration_);
  progress->autorelease();
  runAction(Sequence::create(progress, CallFunc::create([this] { finish(); })));
}

void TransitionScene::setProgress(float p) {
  progress_ = p;
  // Both scenes move by the same whole number of units, so the seam between them never opens.
  Size win = Engine::get().getWinSize();
  // With a height of 1024 and p = 0.25, left is 768: sliding from the top, the incoming scene sits
  // at y 768 and the outgoing at -256, exactly one height apart.
  float left = std::round((1.f - p) * win.height), across = std::round((1.f - p) * win.width);
  switch (kind_) {
    case TransitionKind::SlideInFromTop:
      in_->setPosition(0, left);
      if (out_) out_->setPosition(0, left - win.height);
      break;
    case TransitionKind::SlideInFromBottom:
      in_->setPosition(0, -left);
      if (out_) out_->setPosition(0, win.height - left);
      break;
    case TransitionKind::MoveInFromRight:
      // The outgoing scene stays where it is.
      in_->setPosition(across, 0);
      break;
    case TransitionKind::CrossFade:
      break;
  }
}

void TransitionScene::finish() {
  if (finished_) return;
  // Set before the engine is told, so that an onExit that follows takes this for a normal end and
  // leaves the incoming scene running.
  finished_ = true;
  progress_ = 1;
  in_->setPosition(0, 0);
  Engine::get().transitionFinished(this);
}

void TransitionScene::onExit() {
  Scene::onExit();
  // Cut short (another scene replaced it mid-way): the incoming scene goes too, and input comes back.
  if (!finished_) {
    if (in_->isRunning()) in_->onExit();
    Engine::get().eventDispatcher().setEnabled(true);
  }
  if (out_) {
    if (out_->isRunning()) out_->onExit();
    out_->release();
    // Cleared so that the destructor does not release it again.
    out_ = nullptr;
  }
}

}  // namespace engine
