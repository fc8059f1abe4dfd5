// A monkey of our own: seeded random taps (anywhere, and on whatever is shown),
// drags, two-finger touches, back keys and trips to the background, played on
// the real game headless, from the title and from the demo's way into every
// step. A crash or a sanitizer report ends the test program; what the monkey
// checks itself: every transition runs to its end and hands over to the screen
// it brought in, and the game can always be brought home: after every burst,
// twelve back keys, each given 1.5 s of virtual time, must reach the title
// (a game that stops answering fails there), whose title then rests in place.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/app/Script.h"
#include "engine/app/Transition.h"
#include "engine/render/Compositor.h"
#include "engine/render/Texture.h"
#include "engine/system/Random.h"
#include "menus/LevelScreen.h"
#include "menus/MainScreen.h"
#include "platform/desktop/DemoScript.h"
#include "steps/frame/StepFrame.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

constexpr int kStarts = 9;            // the title, then steps 1 to 8
constexpr int kEventsPerStart = 225;  // 2025 a seed
constexpr int kBackKeys = 12;
// The time one back key gets to land: a transition in flight and input off for it.
constexpr double kBackKeyTime = 1.5;
constexpr double kFrame = 1.0 / 60;

class Monkey : public testing_support::GameTest, public testing::WithParamInterface<unsigned> {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // What the screens the monkey makes are drawn into, now and then.
    canvas = Texture::create(768, 1024);
    canvas->retain();
  }
  void TearDown() override {
    if (transition) transition->release();
    canvas->release();
    GameTest::TearDown();
  }

  // A fresh game, played along the demo until step `step` is running (0: the title),
  // with fruit `flavour` instead of the demo's mango: the fruits share their moves.
  void start(int step, int flavour) {
    if (transition) transition->release();
    transition = nullptr;
    Engine::get().reset();
    traceLines.clear();
    logLines.clear();
    launch();
    advance(0.1);
    if (step == 0) return;
    ScriptParse demo = parseScript(kDemoScript);
    ASSERT_TRUE(demo.ok()) << demo.error;
    for (const ScriptCommand& c : demo.commands) {
      if (c.kind == ScriptCommand::Shot) continue;
      ScriptPlayer::play({c}, nullptr);
      // The tile's choice is read when the first step is built, a little later.
      if (layer<LevelScreen>()) current_level = flavour;
      auto* frame = layer<StepFrame>();
      if (frame && frame->settings().step == step && inputOn()) return;
    }
    FAIL() << "the demo never reached step " << step;
  }

  float coordinate(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }
  Vec2 anywhere() { return {coordinate(-20, 788), coordinate(-20, 1044)}; }

  // The centre of something on the screen, so taps find the buttons and items a
  // random point would rarely hit.
  Vec2 somethingShown() {
    std::vector<Node*> shown;
    std::vector<Node*> open{Engine::get().getRunningScene()};
    while (!open.empty()) {
      Node* n = open.back();
      open.pop_back();
      if (!n || !n->isVisible()) continue;
      if (n->getParent() && n->getBoundingBox().size.width > 0) shown.push_back(n);
      for (Node* child : n->getChildren()) open.push_back(child);
    }
    if (shown.empty()) return anywhere();
    Node* n = shown[static_cast<size_t>(pick(0, static_cast<int>(shown.size()) - 1))];
    Rect box = n->getBoundingBox();
    Vec2 centre{box.origin.x + box.size.width * coordinate(0.2f, 0.8f),
                box.origin.y + box.size.height * coordinate(0.2f, 0.8f)};
    return n->getParent()->convertToWorldSpace(centre);
  }
  Vec2 target() { return pick(0, 2) == 0 ? anywhere() : somethingShown(); }

  // Mostly steady frames, sometimes a slow one or a burst of short ones, as a busy device gives.
  void frames(int n) {
    static const double kLengths[] = {kFrame, kFrame, kFrame, kFrame, 2 * kFrame, 0.1, 0.002};
    for (int i = 0; i < n; ++i) {
      Engine::get().mainLoop(kLengths[pick(0, 6)]);
      watchTransitions();
    }
  }

  // Input as the fixture sends it, noted so the transitions' watch knows when the player spoke.
  void down(float x, float y, int id = 1) { delivered = true, GameTest::down(x, y, id); }
  void move(float x, float y, int id = 1) { delivered = true, GameTest::move(x, y, id); }
  void up(float x, float y, int id = 1) { delivered = true, GameTest::up(x, y, id); }
  void tap(float x, float y) { down(x, y), up(x, y); }
  void key() { delivered = true, GameTest::key(); }
  void cancel(float x, float y) { delivered = true, touch(&Engine::touchesCancelled, x, y); }

  // A transition runs to its end and hands over to the scene it brought in; only
  // the player, once it has ended, may send the game elsewhere at once. A timer
  // of the screen that left must not.
  void watchTransitions() {
    Scene* running = Engine::get().getRunningScene();
    if (transition && running != transition) {
      EXPECT_TRUE(transition->finished()) << "a transition to " << Engine::screenName(transition->incoming())
                                          << " was cut short by " << Engine::screenName(running);
      EXPECT_TRUE(running == transition->incoming() || (endSeen && delivered))
          << "the transition to " << Engine::screenName(transition->incoming()) << " handed over to "
          << Engine::screenName(running);
      transition->release();
      transition = nullptr;
    }
    if (!transition) {
      transition = dynamic_cast<TransitionScene*>(running);
      if (transition) transition->retain();
      endSeen = false;
    }
    if (transition && transition->finished() && !endSeen) {
      endSeen = true;
      delivered = false;
    }
  }

  void drag(Vec2 from, Vec2 to, int steps, int id = 1) {
    down(from.x, from.y, id);
    for (int i = 1; i <= steps; ++i) {
      frames(1);
      float t = static_cast<float>(i) / static_cast<float>(steps);
      move(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, id);
    }
    up(to.x, to.y, id);
  }

  void event() {
    int roll = pick(0, 99);
    if (roll < 40) {
      Vec2 p = target();
      down(p.x, p.y);
      frames(pick(0, 3));
      up(p.x, p.y);
    } else if (roll < 60) {
      drag(target(), pick(0, 1) ? target() : anywhere(), pick(1, 40));
    } else if (roll < 70) {
      // Two fingers: down together or one after the other, lifted in either order.
      Vec2 a = target(), b = target();
      down(a.x, a.y, 1);
      if (pick(0, 1)) frames(pick(1, 5));
      down(b.x, b.y, 2);
      for (int i = pick(0, 10); i > 0; --i) {
        frames(1);
        Vec2 to = target();
        move(to.x, to.y, pick(1, 2));
      }
      int first = pick(1, 2);
      up(a.x, a.y, first);
      frames(pick(0, 2));
      up(b.x, b.y, 3 - first);
    } else if (roll < 73) {
      // The back key on the title ends the game, which would end the run too.
      if (!layer<MainScreen>()) key();
    } else if (roll < 78) {
      Engine::get().enterBackground();
      frames(pick(0, 30));
      Engine::get().enterForeground();
    } else if (roll < 84) {
      // Two inputs in one frame: the back key and a tap, or two of either, in any order.
      for (int i = 0; i < 2; ++i) {
        if (pick(0, 1) && !layer<MainScreen>()) {
          key();
        } else {
          Vec2 p = somethingShown();
          tap(p.x, p.y);
        }
      }
    } else if (roll < 86) {
      // A touch the system takes away (a call comes in, a gesture of the system's).
      Vec2 p = target();
      down(p.x, p.y);
      frames(pick(0, 10));
      cancel(p.x, p.y);
    } else {
      frames(pick(1, 90));
    }
    // Sometimes the next event comes in the same frame, as a busy device delivers them.
    frames(pick(0, 6));
  }

  // Back keys, each given time to land, until the title shows.
  int backKeysHome() {
    for (int presses = 0; presses <= kBackKeys; ++presses) {
      for (double t = 0; t < kBackKeyTime; t += kFrame) {
        Engine::get().mainLoop(kFrame);
        watchTransitions();
      }
      if (layer<MainScreen>() && inputOn()) return presses;
      if (presses < kBackKeys) key();
    }
    return kBackKeys + 1;
  }

  void play(unsigned seed) {
    random.seed(seed);
    for (int from = 0; from < kStarts; ++from) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", from " + (from ? "step " + std::to_string(from) : "the title"));
      seedRandom(seed * kStarts + static_cast<unsigned>(from));
      start(from, 1 + static_cast<int>(seed + static_cast<unsigned>(from)) % 4);
      if (HasFatalFailure()) return;
      for (int i = 0; i < kEventsPerStart; ++i) {
        event();
        ASSERT_FALSE(Engine::get().hasEnded()) << "after event " << i;
        // Now and then a picture of the screen, so the drawing sees what the monkey made.
        if (i % 8 == 0) {
          Compositor c(canvas);
          c.clear({0, 0, 0, 255});
          c.drawTree(Engine::get().getRunningScene());
        }
      }
      ASSERT_LE(backKeysHome(), kBackKeys) << "twelve back keys did not bring the game home, on "
                                            << screenName() << (inputOn() ? "" : " with input off");
      advance(2.5);  // the title's own animation, if one runs
      Vec2 title = layer<MainScreen>()->titleSprite->getPosition();
      EXPECT_NEAR(title.x, 384, 0.01);
      EXPECT_NEAR(title.y, 802.52f, 0.01) << "the title hops in place";
    }
  }

  std::mt19937 random;
  Texture* canvas = nullptr;
  TransitionScene* transition = nullptr;  // the one running, kept so it can be asked afterwards
  bool endSeen = false;                   // it has ended, and was still running at the end of a frame
  bool delivered = false;                 // input has come since then
};

TEST_P(Monkey, PlaysAndAlwaysComesHome) { play(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Seeds, Monkey, testing::Range(1u, 11u));
// Seeds that found a fault once (each also has a test of its own): the back key and
// a tap on next in one frame sent a step's leaving transition elsewhere (30, 41).
INSTANTIATE_TEST_SUITE_P(FoundFaults, Monkey, testing::Values(30u, 41u));

}  // namespace
