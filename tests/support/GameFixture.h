// The real game, headless: assets from assets/, pictures into a fresh folder,
// silent recorded audio, the desktop host answering host calls, and the clock,
// touches and keys driven by the test.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppShell.h"
#include "app/GameState.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Compositor.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/system/Files.h"
#include "platform/desktop/DesktopHost.h"
#include "support/EngineFixture.h"

namespace testing_support {

class GameTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::Engine::get().setRenderView(nullptr);
    writable = std::filesystem::temp_directory_path() / ("glacette-game-" + std::to_string(::getpid()));
    std::filesystem::remove_all(writable);
    engine::Files::get().setAssetRoot(GLACETTE_ASSET_DIR);
    engine::Files::get().setWritableFolder(writable.string());
    engine::AudioEngine::useBackend(engine::Backend::Silent);
    engine::TextureCache::get().removeAllTextures();
    current_level = 5;
    used_bowl = 1;
    isIPhone5 = false;
    AppActivityClassName = "com/glacette/game/AppActivity";
    // The desktop host answers the game's host calls; its pictures go to a folder of the test's own.
    DesktopHost::setPicturesFolder((writable / "Pictures").string());
    DesktopHost::setOpener("true");
    DesktopHost::install();
  }
  void TearDown() override {
    EngineTest::TearDown();
    engine::TextureCache::get().removeAllTextures();
    std::error_code ec;
    std::filesystem::remove_all(writable, ec);
  }

  // Launches the game as the platform does, with a window of the given size in pixels.
  void launch(engine::Size frame = {768, 1024}) {
    engine::Engine::get().setRenderView(engine::RenderView::create("desktop", frame));
    engine::Engine::get().setApplication(&shell);
    ASSERT_TRUE(engine::Engine::get().launch());
    engine::Engine::get().mainLoop(0);
  }

  std::string screenName() const { return engine::Engine::screenName(engine::Engine::get().getRunningScene()); }
  bool inputOn() const { return engine::Engine::get().eventDispatcher().isEnabled(); }
  int count(const std::string& fragment) const {
    return static_cast<int>(std::count_if(traceLines.begin(), traceLines.end(),
                                          [&](const std::string& l) { return l.find(fragment) != std::string::npos; }));
  }
  // The running screen's layer, as its class.
  template <class T>
  T* layer() const {
    auto* scene = engine::Engine::get().getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(scene->getChildren().front());
  }
 public:
  // Opens a step of the given flavour straight away and lets it take its first frame.
  template <class T>
  T* openStep(int level) {
    current_level = level;
    engine::Engine::get().replaceScene(T::scene());
    advance(1.0 / 60);
    return layer<T>();
  }
  // The first child of a node that is of class T (a step's hint, its answer).
  template <class T>
  static T* childOf(engine::Node* parent) {
    for (engine::Node* n : parent->getChildren())
      if (auto* c = dynamic_cast<T*>(n)) return c;
    return nullptr;
  }
  // How many pixels two frames of the same size differ in.
  static int changedPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
    return n;
  }

 protected:
  // The running scene as it would be shown now, top row first.
  static std::vector<uint32_t> drawnFrame() {
    engine::Size win = engine::Engine::get().getWinSize();
    engine::Texture* t = engine::Texture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    engine::Compositor c(t);
    c.clear();
    c.drawTree(engine::Engine::get().getRunningScene());
    return {t->pixels(), t->pixels() + t->width() * t->height()};
  }
  static void key() {
    engine::Engine::get().keyPressed(engine::KeyCode::Back);
    engine::Engine::get().keyReleased(engine::KeyCode::Back);
  }

  AppShell shell;
  std::filesystem::path writable;
};

}  // namespace testing_support
