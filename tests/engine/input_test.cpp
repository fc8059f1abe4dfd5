/*
 * Drives the engine's event dispatcher and scene changes, and checks which listeners hear a touch
 * or key, in what order, and when they stop hearing. A recording layer turns each event that
 * reaches it into a short string, so a test can compare what was heard with plain text. Touches
 * and keys go in through the engine, reach listeners attached to nodes, and end up in that record
 * or in a local counter. Scenes run first and time is advanced by hand, so replacements and
 * transitions are seen at chosen moments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Transition.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A screen that records what reaches it.
class Recorder : public Layer {
 public:
  // Recorders constructed less those destroyed, shared by all tests. Comparing it with an absolute
  // number needs every earlier recorder to be gone or the count set back to zero.
  static int alive;
  Recorder() { ++alive; }
  ~Recorder() override { --alive; }
  bool init() override {
    if (!Layer::init()) return false;
    auto* touches = TouchAllAtOnceListener::create();
    touches->onTouchesBegan = [this](const TouchList& l) { events.push_back("began " + std::to_string(l.size())); };
    touches->onTouchesMoved = [this](const TouchList& l) { events.push_back("moved " + std::to_string(l.size())); };
    // Only the last touch of the list is written down, so the order in which a test passes its
    // touches decides the recorded place.
    touches->onTouchesEnded = [this](const TouchList& l) {
      Vec2 p = l.back()->getLocation();
      events.push_back("ended " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
    };
    Engine::get().eventDispatcher().addEventListenerWithSceneGraphPriority(touches, this);
    auto* keys = KeyboardListener::create();
    keys->onKeyReleased = [this](KeyCode k) { events.push_back("key " + std::to_string(static_cast<int>(k))); };
    Engine::get().eventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
    // Fires once after 0.1 seconds of advanced time, which shows whether a scene's timers are
    // running.
    scheduleOnce(&Recorder::timer, 0.1f);
    return true;
  }
  void timer(float) { timerFired = true; }
  // The scene holds the recorder; the pointer handed out through `out` does not keep it alive and
  // must not be used once the scene is destroyed.
  static Scene* scene(Recorder** out = nullptr) {
    Scene* s = Scene::create();
    auto* r = createNode<Recorder>();
    s->addChild(r);
    if (out) *out = r;
    return s;
  }
  std::vector<std::string> events;
  bool timerFired = false;
};
int Recorder::alive = 0;

class Input : public testing_support::EngineTest {};

TEST_F(Input, TouchesArriveInDesignUnitsAndAllAtOnce) {
  Engine::get().getRenderView()->setFrameSize({1536, 2048});  // a window twice the design size
  Recorder* r;
  Engine::get().runWithScene(Recorder::scene(&r));
  Engine::get().touchesBegan({{1, {200, 2048 - 400}}, {2, {10, 10}}});
  // Finger 1 is passed last here so that its place is the one recorded. Its y of 1648 from the top
  // is 400 from the bottom; halved for the double-size window, (200, 400) becomes (100, 200).
  Engine::get().touchesEnded({{2, {10, 10}}, {1, {200, 2048 - 400}}});
  ASSERT_EQ(r->events.size(), 2u);
  EXPECT_EQ(r->events[0], "began 2") << "every touch of an event comes as one list";
  EXPECT_EQ(r->events[1], "ended 100,200") << "view pixels (y down) become design units (y up)";
}

TEST_F(Input, TheSwitchStopsEveryTouchAndKey) {
  Recorder* r;
  Engine::get().runWithScene(Recorder::scene(&r));
  Engine::get().eventDispatcher().setEnabled(false);
  tap(10, 10);
  Engine::get().keyReleased(KeyCode::Back);
  EXPECT_TRUE(r->events.empty());
  Engine::get().eventDispatcher().setEnabled(true);
  Engine::get().keyReleased(KeyCode::Back);
  // Exactly one event: the tap and key sent while input was off are dropped, not kept for later.
  ASSERT_EQ(r->events.size(), 1u);
  EXPECT_EQ(r->events[0], "key 27");
}

TEST_F(Input, ASwitchOffInsideAHandlerStopsTheRestOfTheEvent) {
  Scene* s = runScene();
  std::vector<std::string> heard;
  // The lower node is registered first, so hearing "above" first shows that the node order decides
  // and not the order of registration.
  for (const char* name : {"below", "above"}) {
    Node* n = Node::create();
    s->addChild(n, name[0] == 'a' ? 1 : 0);
    auto* l = TouchAllAtOnceListener::create();
    l->onTouchesEnded = [&heard, name](const TouchList&) {
      heard.push_back(name);
      Engine::get().eventDispatcher().setEnabled(false);
    };
    Engine::get().eventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
  }
  tap(1, 1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], "above") << "the top-most node hears first";
}

// The button's listener claims by x alone, below 100: a tap at 50 ends there and the recorder
// hears nothing, while one at 500 is refused and gives the recorder its two events, began and
// ended.
TEST_F(Input, OneByOneListenersClaimAndSwallowTheirTouches) {
  Recorder* r;
  Scene* s = Recorder::scene(&r);
  Engine::get().runWithScene(s);
  Node* button = Node::create();
  s->addChild(button, 10);
  auto* one = TouchOneByOneListener::create();
  one->setSwallowTouches(true);
  int ended = 0;
  one->onTouchBegan = [](Touch* t) { return t->getLocation().x < 100; };
  one->onTouchEnded = [&ended](Touch*) { ++ended; };
  Engine::get().eventDispatcher().addEventListenerWithSceneGraphPriority(one, button);

  tap(50, 50);  // on the button: swallowed
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(r->events.empty());
  tap(500, 50);  // beside it: the screen hears it
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(r->events.size(), 2u);
}

TEST_F(Input, ListenersGoWithTheirNodeAndNothingReachesANodeOutsideTheRunningScene) {
  Scene* s = runScene();
  int heard = 0;
  Node* n = Node::create();
  s->addChild(n);
  auto* l = TouchAllAtOnceListener::create();
  l->onTouchesEnded = [&heard](const TouchList&) { ++heard; };
  Engine::get().eventDispatcher().addEventListenerWithSceneGraphPriority(l, n);

  Scene* other = Scene::create();
  // This scene is never run, so the test's own reference keeps it, and the listener on its node,
  // until the release below.
  other->retain();
  Node* elsewhere = Node::create();
  other->addChild(elsewhere);
  auto* l2 = TouchAllAtOnceListener::create();
  // Adding 100 instead of 1 tells a wrong delivery apart: the count would become 101.
  l2->onTouchesEnded = [&heard](const TouchList&) { heard += 100; };
  Engine::get().eventDispatcher().addEventListenerWithSceneGraphPriority(l2, elsewhere);

  tap(1, 1);
  EXPECT_EQ(heard, 1);
  n->removeFromParent();
  tap(1, 1);
  EXPECT_EQ(heard, 1) << "a removed node's listener is gone";
  // The one left belongs to the node in the scene that is not running; it goes when that scene is
  // released.
  EXPECT_EQ(Engine::get().eventDispatcher().listenerCount(), 1u);
  other->release();
  advance(0.01);
  EXPECT_EQ(Engine::get().eventDispatcher().listenerCount(), 0u);
}

TEST_F(Input, ATouchHandlerMayReplaceTheScene) {
  Scene* s = runScene();
  Node* n = Node::create();
  s->addChild(n);
  auto* l = TouchAllAtOnceListener::create();
  // The handler removes the very node its listener hangs on and then replaces the scene, all while
  // the event is still being delivered.
  l->onTouchesEnded = [n](const TouchList&) {
    n->removeFromParent();
    Engine::get().replaceScene(Scene::create());
  };
  Engine::get().eventDispatcher().addEventListenerWithSceneGraphPriority(l, n);
  tap(1, 1);
  advance(0.1);
  // Only the address of `s` is compared. The new scene was created while `s` was still running, so
  // the two cannot share one.
  EXPECT_NE(Engine::get().getRunningScene(), s);
}

// Offsets in design units with y up, on a 768 by 1024 screen. A slide from the top brings the new
// scene from 1024 down to 0, so half-way it is at 512 and the old one at -512.
struct TransitionCase {
  TransitionKind kind;
  Vec2 inAtHalf;   // where the new scene is half-way
  Vec2 outAtHalf;  // where the old one is
};

TEST_F(Input, TransitionsSwitchInputOffWhileTheyRunAndBuildAndDestroyScenesAtTheirEnds) {
  const TransitionCase cases[] = {
      {TransitionKind::SlideInFromTop, {0, 512}, {0, -512}},
      {TransitionKind::SlideInFromBottom, {0, -512}, {0, 512}},
      {TransitionKind::MoveInFromRight, {384, 0}, {0, 0}},
      {TransitionKind::CrossFade, {0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(transitionName(c.kind));
    Engine::get().reset();
    Engine::get().setRenderView(RenderView::create("test", {768, 1024}));
    Engine::get().getRenderView()->setDesignResolutionSize(768, 1024, FitPolicy::ExactFit);
    // Zeroed after the reset, so recorders of the previous case destroyed by it cannot pull this
    // case's count below zero.
    Recorder::alive = 0;
    Recorder* first;
    Scene* firstScene = Recorder::scene(&first);
    Engine::get().runWithScene(firstScene);
    advance(0.2);

    Recorder* second;
    Scene* secondScene = Recorder::scene(&second);
    EXPECT_EQ(Recorder::alive, 2) << "the new screen is built before the transition begins";
    auto* t = TransitionScene::create(c.kind, 0.5f, secondScene);
    Engine::get().replaceScene(t);
    advance(1.0 / 60);
    EXPECT_FALSE(Engine::get().eventDispatcher().isEnabled());
    // Together with the first frame this makes 0.25 seconds, half of the 0.5 second transition and
    // past the recorder's 0.1 second timer.
    advance(0.25 - 1.0 / 60);
    EXPECT_NEAR(secondScene->getPosition().x, c.inAtHalf.x, 1);
    EXPECT_NEAR(secondScene->getPosition().y, c.inAtHalf.y, 1);
    EXPECT_NEAR(firstScene->getPosition().x, c.outAtHalf.x, 1);
    EXPECT_NEAR(firstScene->getPosition().y, c.outAtHalf.y, 1);
    EXPECT_NEAR(t->progress(), 0.5, 0.01);
    EXPECT_TRUE(second->timerFired) << "the new screen's timers run during the transition";
    tap(1, 1);
    Engine::get().keyReleased(KeyCode::Back);
    EXPECT_TRUE(second->events.empty());
    EXPECT_TRUE(first->events.empty());
    EXPECT_EQ(Recorder::alive, 2);

    advance(0.25);
    EXPECT_TRUE(Engine::get().eventDispatcher().isEnabled()) << "input is back at the end";
    EXPECT_EQ(Engine::get().getRunningScene(), secondScene);
    EXPECT_EQ(Recorder::alive, 1) << "the old screen is destroyed when the transition ends";
    // Compared exactly, unlike the half-way places: no remainder of the slide may be left.
    EXPECT_EQ(secondScene->getPosition(), Vec2(0, 0));
    tap(1, 1);
    EXPECT_EQ(second->events.size(), 2u);
    EXPECT_TRUE(traced(std::string("scene Recorder ") + transitionName(c.kind) + " 0.50"));
  }
}

TEST_F(Input, AReplacementDuringATransitionCutsItShortAndGivesInputBack) {
  Engine::get().runWithScene(Recorder::scene());
  Engine::get().replaceScene(TransitionScene::create(TransitionKind::SlideInFromTop, 0.5f, Recorder::scene()));
  advance(0.2);
  Recorder* third;
  Engine::get().replaceScene(Recorder::scene(&third));
  advance(0.1);
  EXPECT_TRUE(Engine::get().eventDispatcher().isEnabled());
  // Both the old scene and the one that was coming in are destroyed, leaving the third alone.
  EXPECT_EQ(Recorder::alive, 1);
  tap(1, 1);
  EXPECT_EQ(third->events.size(), 2u);
}

}  // namespace

namespace {

class InputClaims : public testing_support::EngineTest {};

// If the claim on the finger outlived the lost end, the button would swallow the later tap and
// `ended` would stay 0. The first release is not counted either, as it comes while input is off.
TEST_F(InputClaims, AClaimWhoseEndWasMissedDoesNotSwallowTheNextTouch) {
  Scene* s = runScene();
  Node* button = Node::create();
  s->addChild(button, 1);
  auto* one = TouchOneByOneListener::create();
  one->setSwallowTouches(true);
  one->onTouchBegan = [](Touch* t) { return t->getLocation().x < 100; };
  Engine::get().eventDispatcher().addEventListenerWithSceneGraphPriority(one, button);
  Node* screen = Node::create();
  s->addChild(screen);
  int ended = 0;
  auto* all = TouchAllAtOnceListener::create();
  all->onTouchesEnded = [&ended](const TouchList&) { ++ended; };
  Engine::get().eventDispatcher().addEventListenerWithSceneGraphPriority(all, screen);

  down(50, 50);  // claimed by the button
  Engine::get().eventDispatcher().setEnabled(false);
  up(50, 50);  // lost while input is off
  Engine::get().eventDispatcher().setEnabled(true);
  tap(500, 50);  // the same finger id, elsewhere: the screen hears it
  EXPECT_EQ(ended, 1);
}

}  // namespace
