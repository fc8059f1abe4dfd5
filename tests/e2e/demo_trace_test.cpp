// The demo, played as a child would hear it: read from its trace, every touch
// that does something is answered by a sound within 0.2 s, and every banner
// the demo shows is spoken.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Sounds.h"

namespace fs = std::filesystem;

namespace {

struct Line {
  double time;
  std::string kind, text;
};

class DemoTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("glacette-demo-trace-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The demo's trace, headless with no display, as lines of time, kind and text.
  std::vector<Line> demo(const std::string& extra = "") {
    fs::path out = dir / "trace.txt";
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY '" GLACETTE_BINARY "' --demo --trace --writable '" +
                      (dir / "data").string() + "' --shots '" + (dir / "shots").string() + "' " + extra + " > '" +
                      out.string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    std::vector<Line> lines;
    std::ifstream in(out);
    for (std::string l; std::getline(in, l);) {
      std::istringstream s(l);
      Line line;
      if (!(s >> line.time >> line.kind)) continue;
      std::getline(s >> std::ws, line.text);
      lines.push_back(line);
    }
    return lines;
  }

  fs::path dir;
};

// The title's play button, the flavour tiles, every step's action and button:
// the demo touches nothing that does not answer.
TEST_F(DemoTrace, EveryTouchIsAnsweredBySoundWithinAFifthOfASecond) {
  std::vector<Line> lines = demo();
  struct Touch {
    double began, ended;
    std::string where;
  };
  std::vector<Touch> touches;
  std::vector<double> sounds;
  for (const Line& l : lines) {
    if (l.kind == "touch" && l.text.rfind("began", 0) == 0) touches.push_back({l.time, -1, l.text});
    if (l.kind == "touch" && l.text.rfind("ended", 0) == 0 && !touches.empty()) touches.back().ended = l.time;
    if (l.kind == "sound" && l.text.rfind("effect ", 0) == 0 && l.text.rfind("effect stop", 0) != 0)
      sounds.push_back(l.time);
    EXPECT_EQ(l.text.find("missing sound"), std::string::npos) << l.text;
  }
  ASSERT_GT(touches.size(), 40u) << "the demo plays the whole game";
  double slowest = 0;
  for (const Touch& t : touches) {
    ASSERT_GE(t.ended, t.began) << t.where;
    // Answered from the moment the finger lands to 0.2 s after it lifts: a pick-up
    // clicks at once, a tap answers when the finger lifts.
    double first = -1;
    for (double s : sounds)
      if (s >= t.began - 1e-6 && s <= t.ended + 0.2 + 1e-6) {
        first = s;
        break;
      }
    EXPECT_GE(first, 0) << "nothing answered the touch " << t.where << " at " << t.began;
    if (first >= 0) slowest = std::max(slowest, std::max(0.0, first - t.ended));
  }
  std::printf("demo: %zu touches, each answered by a sound; the latest answer %.3f s after its finger lifted\n",
              touches.size(), slowest);
}

TEST_F(DemoTrace, EveryStepOfTheDemoIsSpokenAndTheVoiceCanBeMuted) {
  // The demo plays mango: these are all the lines it says, in order, each once what it
  // names shows: a banner's words, or simpler ones of the same meaning, and the opening
  // lines of the steps whose banner says nothing.
  const std::vector<std::string> banners = {
      "Move your finger along the dots to cut the mango!",
      "Please cut the mango from top to bottom!",
      "Please press the button!",
      "Tap on cream bottle to pour",
      "Tap the glass of juice to pour it in!",
      "Tap the sugar to shake it in!",
      "Please put all the eggs into the pan!",
      "Tap on milk bottle to pour",
      "Tap on vanilla bottle to pour",
      "Tap the little button to turn on the stove!",
      "Stir round and round to mix it all!",
      "Tap the jug to fill the cup!",
      "Into the fridge it goes! Let's wait.",
      "Grab the spoon and fill the bowl!",
      "Tap the pictures to put treats on top!",
      "Tap to eat",
  };
  std::vector<std::string> spoken;
  for (const Line& l : demo())
    if (l.kind == "voice") spoken.push_back(l.text);
  std::vector<std::string> expected;
  for (const std::string& b : banners) expected.push_back(sfx::voiceFile(b));
  EXPECT_EQ(spoken, expected);
  for (const std::string& file : expected) EXPECT_TRUE(fs::exists(fs::path(GLACETTE_ASSET_DIR) / file)) << file;
  std::printf("demo: %zu lines, %zu spoken\n", banners.size(), spoken.size());

  std::vector<std::string> muted;
  size_t effects = 0;
  for (const Line& l : demo("--mute-voice")) {
    if (l.kind == "voice") muted.push_back(l.text);
    effects += l.kind == "sound" && l.text.rfind("effect ", 0) == 0;
  }
  ASSERT_EQ(muted.size(), expected.size());
  for (size_t i = 0; i < muted.size(); ++i) EXPECT_EQ(muted[i], expected[i] + " muted");
  EXPECT_GT(effects, 50u) << "the effects stay";
}

}  // namespace
