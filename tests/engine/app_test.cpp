#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Engine.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class HookRecorder : public Application {
 public:
  void initSurfaceAttributes() override {
    calls.push_back("surface");
    Engine::get().setSurfaceAttributes({8, 8, 8, 8, 24, 8});
  }
  bool applicationDidFinishLaunching() override {
    calls.push_back("launch");
    Engine::get().runWithScene(Scene::create());
    return accept;
  }
  void applicationDidEnterBackground() override {
    calls.push_back("background");
    Engine::get().stopAnimation();
  }
  void applicationWillEnterForeground() override {
    calls.push_back("foreground");
    Engine::get().startAnimation();
  }
  std::vector<std::string> calls;
  bool accept = true;
};

class App : public testing_support::EngineTest {};

TEST_F(App, HooksRunInTheirOrder) {
  HookRecorder app;
  Engine::get().setApplication(&app);
  EXPECT_TRUE(Engine::get().launch());
  Engine::get().enterBackground();
  EXPECT_FALSE(Engine::get().isAnimating());
  Engine::get().enterForeground();
  EXPECT_TRUE(Engine::get().isAnimating());
  std::vector<std::string> expected{"surface", "launch", "background", "foreground"};
  EXPECT_EQ(app.calls, expected);
  EXPECT_EQ(Engine::get().surfaceAttributes(), (SurfaceAttributes{8, 8, 8, 8, 24, 8}));

  app.accept = false;
  EXPECT_FALSE(Engine::get().launch());
}

TEST_F(App, TheWindowReportsTheDesignSizeOnceItIsSet) {
  Engine::get().setRenderView(RenderView::create("glacette", {1136, 640}));
  EXPECT_EQ(Engine::get().getWinSize(), Size(1136, 640));
  Engine::get().getRenderView()->setDesignResolutionSize(768, 1024, FitPolicy::ExactFit);
  EXPECT_EQ(Engine::get().getWinSize(), Size(768, 1024));
  EXPECT_EQ(Engine::get().getRenderView()->getFrameSize(), Size(1136, 640));
  // Exact fit: each axis stretched on its own; the view's corners are the design space's.
  Vec2 lowerRight = Engine::get().convertToDesign({1136, 640});
  EXPECT_NEAR(lowerRight.x, 768, 1e-3);
  EXPECT_NEAR(lowerRight.y, 0, 1e-3);
  Vec2 upperLeft = Engine::get().convertToDesign({0, 0});
  EXPECT_NEAR(upperLeft.y, 1024, 1e-3);
}

// Letterboxing: the picture keeps its aspect, centred, and touches map through
// the same rectangle, so a button's centre is hit where it is shown.
TEST_F(App, ShowAllLetterboxesAndTouchesMapThroughTheBars) {
  struct Case {
    Size frame;
    Rect shown;  // where the 768 x 1024 picture lies, view pixels, y down
  };
  const Case cases[] = {
      {{768, 1024}, {0, 0, 768, 1024}},      // the design's own shape: no bars
      {{1200, 700}, {337, 0, 525, 700}},     // wide: bars left and right
      {{500, 1000}, {0, 166, 500, 667}},     // tall: bars above and below
      {{1536, 2048}, {0, 0, 1536, 2048}},    // twice the size
  };
  for (const Case& c : cases) {
    Engine::get().setRenderView(RenderView::create("glacette", c.frame));
    RenderView* view = Engine::get().getRenderView();
    view->setDesignResolutionSize(768, 1024, FitPolicy::ShowAll);
    Rect r = view->viewport();
    EXPECT_EQ(r.origin, c.shown.origin) << c.frame.width << "x" << c.frame.height;
    EXPECT_EQ(r.size, c.shown.size) << c.frame.width << "x" << c.frame.height;
    // The picture's corners are the design space's; a round button stays round.
    Vec2 upperLeft = Engine::get().convertToDesign(r.origin);
    Vec2 lowerRight = Engine::get().convertToDesign({r.maxX(), r.maxY()});
    EXPECT_NEAR(upperLeft.x, 0, 1e-3);
    EXPECT_NEAR(upperLeft.y, 1024, 1e-3);
    EXPECT_NEAR(lowerRight.x, 768, 1e-3);
    EXPECT_NEAR(lowerRight.y, 0, 1e-3);
    Vec2 a = view->designToView({100, 100}), b = view->designToView({200, 200});
    // The same scale on both axes, but for the rounding of the picture to whole pixels.
    EXPECT_NEAR((b.x - a.x) / (a.y - b.y), 1, 2e-3);
    Vec2 back = Engine::get().convertToDesign(view->designToView({638, 377}));
    EXPECT_NEAR(back.x, 638, 1e-3);
    EXPECT_NEAR(back.y, 377, 1e-3);
  }
}

// A phone drawn edge to edge: the picture fits between the system bars and
// beside the cutout, centred in what they leave; the insets are part of the bars.
TEST_F(App, ShowAllFitsInsideTheInsets) {
  struct Case {
    Size frame;
    float left, top, right, bottom;
    Rect shown;
  };
  const Case cases[] = {
      {{1080, 2400}, 0, 63, 0, 126, {0, 448, 1080, 1440}},        // tall phone: bars only shift it
      {{1536, 2048}, 0, 48, 0, 96, {54, 48, 1428, 1904}},         // 3:4 tablet: now height-bound
      {{1080, 1920}, 90, 0, 0, 0, {90, 300, 990, 1320}},          // a cutout on the left edge
      {{768, 1024}, 0, 600, 0, 600, {0, 0, 768, 1024}},           // insets that leave nothing: ignored
      {{768, 1024}, -5, NAN, 0, 0, {0, 0, 768, 1024}},            // nonsense insets count as none
  };
  for (const Case& c : cases) {
    Engine::get().setRenderView(RenderView::create("glacette", c.frame));
    RenderView* view = Engine::get().getRenderView();
    view->setDesignResolutionSize(768, 1024, FitPolicy::ShowAll);
    view->setInsets(c.left, c.top, c.right, c.bottom);
    Rect r = view->viewport();
    EXPECT_EQ(r.origin, c.shown.origin) << c.frame.width << "x" << c.frame.height << " top " << c.top;
    EXPECT_EQ(r.size, c.shown.size) << c.frame.width << "x" << c.frame.height << " top " << c.top;
    Vec2 centre = Engine::get().convertToDesign({r.midX(), r.midY()});
    EXPECT_NEAR(centre.x, 384, 0.5);
    EXPECT_NEAR(centre.y, 512, 0.5);
  }
}

TEST_F(App, EndingStopsTheLoop) {
  runScene();
  Engine::get().end();
  EXPECT_TRUE(Engine::get().hasEnded());
  unsigned long frames = Engine::get().frames();
  Engine::get().mainLoop(0.1);
  EXPECT_EQ(Engine::get().frames(), frames);
}

// A page is closed by its reader: the game asking to end changes nothing there.
TEST_F(App, APlatformThatCannotEndKeepsTheLoopRunning) {
  runScene();
  Engine::get().setEndAllowed(false);
  Engine::get().end();
  Engine::get().setEndAllowed(true);
  EXPECT_FALSE(Engine::get().hasEnded());
  EXPECT_TRUE(Engine::get().isAnimating());
  unsigned long frames = Engine::get().frames();
  Engine::get().mainLoop(0.1);
  EXPECT_EQ(Engine::get().frames(), frames + 1);
}

}  // namespace
