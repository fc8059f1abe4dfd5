#include "app/AppShell.h"

#include "app/GameState.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioEngine.h"
#include "menus/MainScreen.h"
#include "steps/frame/StepFrame.h"

using engine::Engine;

void AppShell::initSurfaceAttributes() {
  Engine::get().setSurfaceAttributes({/*red*/ 8, /*green*/ 8, /*blue*/ 8, /*alpha*/ 8, /*depth*/ 24, /*stencil*/ 8});
}

void AppShell::preloadFirstScreen() { MainScreen::pictures().preload(); }

bool AppShell::prepareFonts(int piece) { return StepFrame::prepareBannerFont(piece); }

bool AppShell::applicationDidFinishLaunching() {
  Engine& engine = Engine::get();
  preloadFirstScreen();
  // The host platform has normally made the view already.
  engine::RenderView* view = engine.getRenderView();
  if (!view) {
    view = engine::RenderView::create("glacette");
    engine.setRenderView(view);
  }
  // Decided once, from the physical frame, before the design resolution hides it.
  engine::Size frame = view->getFrameSize();
  if (frame == engine::Size(1136, 640) || frame == engine::Size(640, 1136)) isIPhone5 = true;
  // Any window or page shape shows the whole picture at its own aspect, with bars.
  view->setDesignResolutionSize(768, 1024, engine::FitPolicy::ShowAll);

  auto& audio = engine::AudioEngine::get();
  audio.preloadBackgroundMusic("mainbg.mp3");
  audio.playBackgroundMusic("mainbg.mp3", true);

  engine.runWithScene(MainScreen::scene());
  return true;
}

void AppShell::applicationDidEnterBackground() {
  Engine::get().stopAnimation();
  engine::AudioEngine::get().pauseBackgroundMusic();
  // A whisk still looping or a line half spoken waits for the player to come back.
  engine::AudioEngine::get().pauseAllEffects();
}

void AppShell::applicationWillEnterForeground() {
  Engine::get().startAnimation();
  engine::AudioEngine::get().resumeBackgroundMusic();
  engine::AudioEngine::get().resumeAllEffects();
}
