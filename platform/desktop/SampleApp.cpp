/*
 * Runs a small numbered scene that exercises sprites, particles, text, scrolling, input and
 * transitions, and supplies a script that plays it. Launching sets the 768 x 1024 design size
 * before the first scene is built, because the layer places everything in those units. Each layer
 * builds itself in init() and, on a tap low down, replaces its scene with one numbered one higher.
 */
#include "SampleApp.h"

#include <cstdio>

#include "engine/actions/Action.h"
#include "engine/app/Engine.h"
#include "engine/app/Transition.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleEmitter.h"
#include "engine/nodes/ScrollView.h"
#include "engine/nodes/Sprite.h"
#include "engine/system/Log.h"

using namespace engine;

namespace {

class SampleLayer : public Layer {
 public:
  explicit SampleLayer(int number) : number_(number) {}

  static Scene* scene(int number) {
    Scene* s = Scene::create();
    if (auto* layer = createNode<SampleLayer>(number)) s->addChild(layer);
    return s;
  }

  bool init() override {
    if (!Layer::init()) return false;
    // Odd and even screens differ in background, so a change of scene shows: screen 1 gets the
    // first picture, screen 2 the second.
    auto* background = Sprite::create(number_ % 2 ? "MN_BG_Ipad.png" : "Level_BG.png");
    background->setAnchorPoint({0, 0});
    addChild(background, -1);
    title_ = Sprite::create("Title.png");
    title_->setAnchorPoint({0.5f, 0.5f});
    title_->setPosition(384, 800);
    addChild(title_);
    auto* sparkle = ParticleEmitter::create("startBlink.plist");
    sparkle->setPosition(384, 800);
    addChild(sparkle, 1);

    char text[96];
    std::snprintf(text, sizeof text,
                  "Screen %d: tap the title to wiggle it, slide the fruit, tap down here for the next.", number_);
    auto* hint = Label::create(text, "fonts/Marker Felt.ttf", 34, {640, 130}, TextHAlign::Center, TextVAlign::Center);
    hint->setColor({120, 60, 90});
    hint->setPosition(384, 110);
    addChild(hint);

    // A strip of fruit wider than the screen, to drag sideways.
    const char* const desserts[] = {"strawberry_full.png", "mango_full.png", "kiwi_full.png", "orange_full.png",
                                    "chocolate_full.png"};
    // The strip covers y 200 to 440, just above the band that leads to the next screen.
    auto* strip = ScrollView::create({768, 240});
    strip->setPosition(0, 200);
    float x = 20;
    for (const char* file : desserts) {
      auto* dessert = Sprite::create(file);
      dessert->setAnchorPoint({0, 0});
      dessert->setScale(0.8f);
      dessert->setPosition(x, 8);
      strip->addContent(dessert);
      x += 270;
    }
    // Five steps of 270 from a start of 20 make x 1370, which leaves 602 to scroll past the 768 in
    // view.
    strip->setInnerSize({x, 240});
    addChild(strip);

    auto* touches = TouchAllAtOnceListener::create();
    touches->onTouchesEnded = [this](const TouchList& list) {
      Vec2 p = list.front()->getLocation();
      log("touch ended at %.1f %.1f", p.x, p.y);
      // A title still moving is left alone, or a second set of rotations and jumps would run on
      // top of the first.
      if (title_->getBoundingBox().containsPoint(p) && title_->getNumberOfRunningActions() == 0) wiggle(0);
      // Only where the first finger lifts counts, so a drag that ends below 200 also moves on.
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
    // Both actions last 2 seconds (0.5 + 1.0 + 0.5 for the turns) and end upright with no net
    // shift, so wiggles can repeat without drift.
    title_->runAction(
        Sequence::create(RotateTo::create(0.5f, -10), RotateTo::create(1.0f, 10), RotateTo::create(0.5f, 0)));
    title_->runAction(JumpBy::create(2.0f, {0, 0}, 20, 4));
  }

  void next() {
    // Input goes off first, so another tap during the half-second slide cannot start a second
    // change.
    Engine::get().eventDispatcher().setEnabled(false);
    Scene* s = SampleLayer::scene(number_ + 1);
    Engine::get().replaceScene(TransitionScene::create(TransitionKind::SlideInFromBottom, 0.5f, s));
  }

 private:
  Node* title_ = nullptr;
  int number_;
};

}  // namespace

void SampleApp::initSurfaceAttributes() {
  Engine::get().setSurfaceAttributes({8, 8, 8, 8, 24, 8});
}

bool SampleApp::applicationDidFinishLaunching() {
  Engine& e = Engine::get();
  // A render view set beforehand is kept; one is created only when there is none.
  if (!e.getRenderView()) e.setRenderView(RenderView::create("glacette", {768, 1024}));
  e.getRenderView()->setDesignResolutionSize(768, 1024, FitPolicy::ExactFit);
  e.runWithScene(SampleLayer::scene(1));
  return true;
}

void SampleApp::applicationDidEnterBackground() {
  log("entered the background");
  Engine::get().stopAnimation();
}

void SampleApp::applicationWillEnterForeground() {
  log("back in the foreground");
  Engine::get().startAnimation();
}

// The positions and waits follow the layer's numbers: 384 100 falls in the band below 200, and
// 0.25 later the slide is halfway.
const char* const kSampleDemoScript =
    R"(# the sample scene: a wiggle, a tap on the title, a change of scene, the back key
shot sample-1
wait 1
tap 384 800
wait 0.5
shot sample-1-wiggle
drag 700 320 200 320 0.3
wait 0.5
shot sample-1-scrolled
wait 2
background
wait 1
foreground
tap 384 100
wait 0.25
shot sample-slide
wait 0.75
shot sample-2
key back
)";
