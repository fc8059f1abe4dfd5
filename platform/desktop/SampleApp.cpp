#include "SampleApp.h"

#include "engine/actions/Action.h"
#include "engine/app/Engine.h"
#include "engine/app/Transition.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/system/Log.h"

using namespace engine;

namespace {

class SampleLayer : public Layer {
 public:
  static Scene* scene(int number) {
    Scene* s = Scene::create();
    auto* layer = createNode<SampleLayer>();
    layer->number_ = number;
    s->addChild(layer);
    return s;
  }

  bool init() override {
    if (!Layer::init()) return false;
    title_ = Node::create();
    title_->setContentSize({400, 150});
    title_->setAnchorPoint({0.5f, 0.5f});
    title_->setPosition(384, 800);
    addChild(title_);

    auto* touches = TouchAllAtOnceListener::create();
    touches->onTouchesEnded = [this](const TouchList& list) {
      Vec2 p = list.front()->getLocation();
      log("touch ended at %.1f %.1f", p.x, p.y);
      if (title_->getBoundingBox().containsPoint(p) && title_->getNumberOfRunningActions() == 0) wiggle(0);
      if (p.y < 200) next();
    };
    Engine::get().eventDispatcher().addEventListenerWithSceneGraphPriority(touches, this);
    auto* keys = KeyboardListener::create();
    keys->onKeyReleased = [](KeyCode code) {
      log("Key with keycode %d released", static_cast<int>(code));
      if (code == KeyCode::Back) Engine::get().end();
    };
    Engine::get().eventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
    scheduleOnce(&SampleLayer::wiggle, 0.5f);
    return true;
  }

  void wiggle(float) {
    title_->runAction(Sequence::create(RotateTo::create(0.5f, -10), RotateTo::create(1.0f, 10), RotateTo::create(0.5f, 0)));
    title_->runAction(JumpBy::create(2.0f, {0, 0}, 20, 4));
  }

  void next() {
    Engine::get().eventDispatcher().setEnabled(false);
    Scene* s = SampleLayer::scene(number_ + 1);
    Engine::get().replaceScene(TransitionScene::create(TransitionKind::SlideInFromBottom, 0.5f, s));
  }

 private:
  Node* title_ = nullptr;
  int number_ = 1;
};

}  // namespace

void SampleApp::initSurfaceAttributes() { Engine::get().setSurfaceAttributes({8, 8, 8, 8, 24, 8}); }

bool SampleApp::applicationDidFinishLaunching() {
  Engine& e = Engine::get();
  if (!e.getRenderView()) e.setRenderView(RenderView::create("glacette", {768, 1024}));
  e.getRenderView()->setDesignResolutionSize(768, 1024, FitPolicy::ExactFit);
  e.runWithScene(SampleLayer::scene(1));
  return true;
}

void SampleApp::applicationDidEnterBackground() { Engine::get().stopAnimation(); }
void SampleApp::applicationWillEnterForeground() { Engine::get().startAnimation(); }

const char* const kSampleDemoScript = R"(# the sample scene: a wiggle, a tap on the title, a change of scene, the back key
wait 1
tap 384 800
wait 2.5
background
wait 1
foreground
tap 384 100
wait 1
key back
)";
