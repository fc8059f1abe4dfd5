// A fresh engine per test, with a 768 x 1024 view and a running scene, driven
// by hand: advance the clock, inject touches in design units, read node state.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/app/RenderView.h"
#include "engine/core/Scene.h"
#include "engine/system/Log.h"

namespace testing_support {

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Engine::get().reset();
    engine::Engine::get().setRenderView(engine::RenderView::create("test", {768, 1024}));
    engine::Engine::get().getRenderView()->setDesignResolutionSize(768, 1024, engine::FitPolicy::ExactFit);
    engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    engine::forgetLoggedOnce();
    engine::trace::setSink([this](const std::string& line) { traceLines.push_back(line); });
    engine::trace::setEnabled(true);
  }
  void TearDown() override {
    engine::Engine::get().reset();
    engine::trace::setEnabled(false);
    engine::trace::setSink(nullptr);
    engine::setLogSink(nullptr);
  }

  // Runs a bare scene so that nodes added to it are live.
  engine::Scene* runScene() {
    engine::Scene* s = engine::Scene::create();
    engine::Engine::get().runWithScene(s);
    return s;
  }

  // Advances the clock by `seconds` in frames of the given lengths, cycled, the
  // last frame shortened so the clock lands exactly.
  static void advance(double seconds, const std::vector<double>& frames = {1.0 / 60}) {
    size_t i = 0;
    while (seconds > 1e-12) {
      double dt = std::min(frames[i++ % frames.size()], seconds);
      engine::Engine::get().mainLoop(dt);
      seconds -= dt;
    }
  }

  // Touches in design units, as the platform would send them in view pixels.
  static void touch(void (engine::Engine::*phase)(const std::vector<std::pair<int, engine::Vec2>>&), float x, float y,
                    int id = 1) {
    engine::Vec2 view = engine::Engine::get().getRenderView()->designToView({x, y});
    (engine::Engine::get().*phase)({{id, view}});
  }
  static void down(float x, float y, int id = 1) { touch(&engine::Engine::touchesBegan, x, y, id); }
  static void move(float x, float y, int id = 1) { touch(&engine::Engine::touchesMoved, x, y, id); }
  static void up(float x, float y, int id = 1) { touch(&engine::Engine::touchesEnded, x, y, id); }
  static void tap(float x, float y) {
    down(x, y);
    up(x, y);
  }

  bool traced(const std::string& fragment) const {
    for (auto& l : traceLines)
      if (l.find(fragment) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> logLines;
  std::vector<std::string> traceLines;
};

}  // namespace testing_support
