// Every picture a screen shows is named ahead by the screen before it, so it is
// decoded while that screen runs: a whole play decodes nothing on the spot but
// the pictures the game writes itself.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Script.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/system/Files.h"
#include "platform/desktop/DemoScript.h"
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
  const std::string written = Files::get().writablePath();
  for (const std::string& name : TextureCache::get().undeclared())
    EXPECT_EQ(name.rfind(written, 0), 0u) << name << " was decoded on the spot";
}

}  // namespace
