// The desktop window's event mapping, on SDL's dummy video driver (a real
// window with no screen): SDL events go in, the engine's touches, back key and
// frame size come out. A tap must arrive once, several fingers as one list.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "platform/desktop/Window.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.type = type;
  e.tfinger.touchId = 7;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

SDL_Event key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = code;
  e.key.repeat = repeat;
  return e;
}

class DesktopWindow : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(window.open("test", {768, 1024}));
    view = Engine::get().getRenderView();
    Engine::get().getRenderView()->setDesignResolutionSize(768, 1024, FitPolicy::ExactFit);
    Scene* s = runScene();
    Engine::get().mainLoop(0);
    auto* touches = TouchAllAtOnceListener::create();
    touches->onTouchesBegan = [this](const TouchList& l) { heard("began", l); };
    touches->onTouchesMoved = [this](const TouchList& l) { heard("moved", l); };
    touches->onTouchesEnded = [this](const TouchList& l) { heard("ended", l); };
    Engine::get().eventDispatcher().addEventListenerWithSceneGraphPriority(touches, s);
    auto* keys = KeyboardListener::create();
    keys->onKeyPressed = [this](KeyCode c) { events.push_back("key down " + std::to_string(static_cast<int>(c))); };
    keys->onKeyReleased = [this](KeyCode c) { events.push_back("key up " + std::to_string(static_cast<int>(c))); };
    Engine::get().eventDispatcher().addEventListenerWithSceneGraphPriority(keys, s);
  }

  // "began 1@384,512 2@192,256": finger ids at their design positions.
  void heard(const char* phase, const TouchList& list) {
    std::string line = phase;
    for (Touch* t : list) {
      char b[48];
      std::snprintf(b, sizeof b, " %d@%.0f,%.0f", t->getId(), t->getLocation().x, t->getLocation().y);
      line += b;
    }
    events.push_back(line);
  }

  void feed(std::initializer_list<SDL_Event> batch) {
    for (const SDL_Event& e : batch) window.handle(e);
    window.flushTouches();
  }

  desktop::Window window;
  RenderView* view = nullptr;
  std::vector<std::string> events;
};

TEST_F(DesktopWindow, TheRenderViewIsTheWindowsDrawableAtTheDesignsAspect) {
  Size frame = view->getFrameSize();
  EXPECT_GT(frame.width, 0);
  EXPECT_NEAR(frame.width / frame.height, 0.75, 0.01);
  EXPECT_EQ(view->getDesignResolutionSize().width, 768);
}

TEST_F(DesktopWindow, FingersDownTogetherArriveAsOneListWithSmallReusedIds) {
  // Two fingers land in one batch, both move (the first twice), the second lifts.
  feed({finger(SDL_FINGERDOWN, 100, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 200, 0.25f, 0.75f),
        finger(SDL_FINGERMOTION, 100, 0.5f, 0.4f), finger(SDL_FINGERMOTION, 200, 0.25f, 0.7f),
        finger(SDL_FINGERMOTION, 100, 0.5f, 0.25f), finger(SDL_FINGERUP, 200, 0.25f, 0.7f)});
  // A third finger takes the free number 2; a finger the window never saw land is ignored.
  feed({finger(SDL_FINGERDOWN, 300, 0.f, 0.f), finger(SDL_FINGERUP, 100, 0.5f, 0.25f),
        finger(SDL_FINGERUP, 300, 0.f, 0.f), finger(SDL_FINGERMOTION, 999, 0.1f, 0.1f)});
  const std::vector<std::string> expected = {
      "began 1@384,512 2@192,256", "moved 1@384,768 2@192,307", "ended 2@192,307", "began 2@0,1024",
      "ended 1@384,768 2@0,1024",
  };
  EXPECT_EQ(events, expected);
  EXPECT_EQ(Engine::get().activeTouches(), 0u);
}

TEST_F(DesktopWindow, TheLeftButtonIsFingerZeroAndMovesOnlyWhilePressed) {
  const int w = static_cast<int>(view->getFrameSize().width), h = static_cast<int>(view->getFrameSize().height);
  SDL_Event mirrored = mouse(SDL_MOUSEBUTTONDOWN, 5, 5);
  mirrored.button.which = SDL_TOUCH_MOUSEID;  // a touch SDL turned into a click: already a touch
  feed({mouse(SDL_MOUSEMOTION, 1, 1), mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT), mirrored,
        mouse(SDL_MOUSEBUTTONDOWN, w / 2, h / 2), mouse(SDL_MOUSEMOTION, w / 2, h / 4),
        mouse(SDL_MOUSEBUTTONUP, w / 2, h / 4), mouse(SDL_MOUSEMOTION, 3, 3), mouse(SDL_MOUSEBUTTONUP, 3, 3)});
  ASSERT_EQ(events.size(), 3u) << ::testing::PrintToString(events);
  // The window's odd height rounds the pixel rows; the resize test checks exact places.
  EXPECT_EQ(events[0].substr(0, 12), "began 0@384,");
  EXPECT_EQ(events[1].substr(0, 14), "moved 0@384,76");
  EXPECT_EQ(events[2].substr(0, 14), "ended 0@384,76");
}

TEST_F(DesktopWindow, EscapeAndBackspaceAreTheBackKeyAndAHeldKeyIsOnePress) {
  feed({key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_ESCAPE, 1), key(SDL_KEYUP, SDLK_ESCAPE),
        key(SDL_KEYDOWN, SDLK_BACKSPACE), key(SDL_KEYUP, SDLK_BACKSPACE), key(SDL_KEYDOWN, SDLK_a)});
  const std::vector<std::string> expected = {"key down 27", "key up 27", "key down 27", "key up 27"};
  EXPECT_EQ(events, expected);
}

TEST_F(DesktopWindow, AResizedWindowStillPutsTouchesInDesignUnits) {
  // The window is the only one open; SDL numbers windows on from earlier tests.
  SDL_Window* w = nullptr;
  for (Uint32 id = 1; id < 1000 && !w; ++id) w = SDL_GetWindowFromID(id);
  ASSERT_NE(w, nullptr);
  SDL_SetWindowSize(w, 300, 200);  // not even portrait: exact fit stretches each axis
  SDL_Event resized{};
  resized.type = SDL_WINDOWEVENT;
  resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  feed({resized});
  EXPECT_EQ(view->getFrameSize().width, 300);
  EXPECT_EQ(view->getFrameSize().height, 200);
  EXPECT_EQ(view->getDesignResolutionSize().width, 768);
  feed(
      {mouse(SDL_MOUSEBUTTONDOWN, 150, 50), mouse(SDL_MOUSEBUTTONUP, 150, 50), finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f)});
  const std::vector<std::string> expected = {"began 0@384,768", "ended 0@384,768", "began 1@384,768"};
  EXPECT_EQ(events, expected);
}

TEST_F(DesktopWindow, TheLoopEndsWhenTheWindowCloses) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  Texture* picture = Texture::create(768, 1024);
  window.run(*picture);
  EXPECT_FALSE(Engine::get().hasEnded()) << "closing the window is the platform's business";
}

}  // namespace
