// Drawing only what changed since the last frame must never show: every frame of
// the demo, drawn into a kept picture with the memory of the frame before, equals
// the same frame drawn whole, pixel for pixel.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Engine.h"
#include "engine/app/Script.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Compositor.h"
#include "engine/render/Texture.h"
#include "platform/desktop/DemoScript.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

class Damage : public testing_support::GameTest {};

TEST_F(Damage, EveryFrameOfTheDemoDrawnInPartEqualsItDrawnWhole) {
  RefPtr<Texture> kept(Texture::create(768, 1024));
  RefPtr<Texture> whole(Texture::create(768, 1024));
  FrameMemory memory;
  int frames = 0, partial = 0, wrong = 0;
  std::string firstWrong;
  long redrawn = 0;
  Engine::get().setDrawHook([&](Scene* scene) {
    Compositor(kept.get()).drawFrame(scene, {0, 0, 0, 255}, &memory);
    Compositor(whole.get()).drawFrame(scene, {0, 0, 0, 255});
    ++frames;
    long area = 0;
    for (const PixelRect& r : memory.damage()) area += r.area();
    redrawn += area;
    if (area < 768 * 1024) ++partial;
    for (int i = 0; i < 768 * 1024; ++i)
      if (kept->pixels()[i] != whole->pixels()[i]) {
        if (wrong++ == 0)
          firstWrong = "frame " + std::to_string(frames) + " in " + Engine::screenName(scene) + ", pixel (" +
                       std::to_string(i % 768) + ", " + std::to_string(i / 768) + ")";
        break;
      }
  });
  launch();
  ScriptParse demo = parseScript(kDemoScript);
  ASSERT_TRUE(demo.ok());
  ScriptPlayer::play(demo.commands, nullptr);
  EXPECT_GE(count("scene PlayArea_8"), 1) << "the play reached the last step";
  EXPECT_EQ(wrong, 0) << "frames that differ from a whole redraw; the first: " << firstWrong;
  // Most of the demo's frames change a part of the screen only.
  EXPECT_GT(partial, frames / 2) << partial << " of " << frames << " frames drawn in part";
  EXPECT_LT(redrawn, static_cast<long>(frames) * 768 * 1024 / 2) << "pixels redrawn in all";
}

}  // namespace
