// Every picture a screen shows is named ahead by the screen before it, so it is
// decoded while that screen runs: a whole play decodes nothing on the spot, not
// even the pictures the game writes itself.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Script.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/RenderTarget.h"
#include "engine/render/Png.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Workers.h"
#include "engine/system/Files.h"
#include "host/DemoClass.h"
#include "platform/desktop/DemoScript.h"
#include "steps/frame/PictureCapture.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

class Pictures : public testing_support::GameTest {};

TEST_F(Pictures, AWholePlayDecodesNoPictureThatWasNotNamedAhead) {
  TextureCache::get().clearUndeclared();
  launch();
  ScriptParse demo = parseScript(kDemoScript);
  ASSERT_TRUE(demo.ok());
  ScriptPlayer::play(demo.commands, nullptr);
  EXPECT_GE(count("scene PlayArea_8"), 1) << "the play reached the last step";
  EXPECT_EQ(screenName(), "MainScreen");
  // The dessert picture the steps write is decoded ahead once written, too.
  for (const std::string& name : TextureCache::get().undeclared()) ADD_FAILURE() << name << " was decoded on the spot";
}

// Written beside the frames, the keepsake reaches the host only once this frame's
// picture is on disk whole: the copy is never the picture before it.
TEST_F(Pictures, TheHostCopiesAKeepsakeWrittenOffTheFrameOnlyOnceItIsWritten) {
  setOffFrameWorkInBackground(true);
  runScene();
  RefPtr<RenderTarget> canvas(RenderTarget::create(8, 8));
  canvas->clear({0, 0, 255, 255});
  canvas->saveToFile(kKeepsakePicture);
  advance(1.0 / 60);
  finishOffFrameWork(true);  // the previous keepsake, blue, is on disk

  canvas->clear({255, 0, 0, 255});
  canvas->saveToFile(kKeepsakePicture);
  DemoClass::saveImage();
  for (int i = 0; i < 600 && !std::filesystem::exists(writable / "Pictures"); ++i) {
    advance(1.0 / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  setOffFrameWorkInBackground(false);
  std::vector<std::filesystem::path> copies;
  for (auto& e : std::filesystem::directory_iterator(writable / "Pictures")) copies.push_back(e.path());
  ASSERT_EQ(copies.size(), 1u);
  PixelData copy;
  ASSERT_TRUE(readPng(copies[0].string(), copy));
  EXPECT_EQ(copy.pixels[0], premultiply(255, 0, 0, 255)) << "this frame's picture, red";
}

}  // namespace
