// The desktop program run as a user runs it, without a display: the headless
// runner must take over, play scripts on the virtual clock and write the
// screenshots the script asks for as whole, opaque design-size pictures.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/Png.h"

namespace fs = std::filesystem;

namespace {

class Desktop : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id too: other checkouts on the same machine run these tests at the same time.
    dir = fs::temp_directory_path() /
          ("glacette-desktop-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs glacette with no display at all, so it can never open a window; returns its exit code.
  // Its home is a folder of the test's own, and its writable folder too unless `ownData` is false;
  // `env` is more NAME=VALUE words for its environment.
  int run(const std::string& args, bool ownData = true, const std::string& env = "") {
    std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_DATA_HOME HOME='" +
                      (dir / "home").string() + "' " + env + " '" GLACETTE_BINARY "' " +
                      (ownData ? "--writable '" + (dir / "data").string() + "' " : "") + args + " > '" +
                      (dir / "out.txt").string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    std::ifstream in(dir / "out.txt");
    std::ostringstream s;
    s << in.rdbuf();
    output = s.str();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string script(const std::string& text) {
    fs::path p = dir / "script.txt";
    std::ofstream(p) << text;
    return p.string();
  }

  // The shot is a whole design-size picture of an opaque frame.
  static void expectFrame(const fs::path& png) {
    engine::PixelData picture;
    ASSERT_TRUE(engine::readPng(png.string(), picture)) << png;
    EXPECT_EQ(picture.width, 768);
    EXPECT_EQ(picture.height, 1024);
    size_t seeThrough = 0;
    for (uint32_t p : picture.pixels) seeThrough += (p >> 24) != 0xff;
    EXPECT_EQ(seeThrough, 0u) << png;
  }

  fs::path dir;
  std::string output;
};

TEST_F(Desktop, ShotLinesWriteTheWholeFrameIntoTheShotsFolderItMakes) {
  fs::path shots = dir / "made" / "here";
  std::string s = script("shot first\nwait 0.5\nshot second\n");
  ASSERT_EQ(run("--trace --script '" + s + "' --shots '" + shots.string() + "'"), 0) << output;
  expectFrame(shots / "first.png");
  expectFrame(shots / "second.png");
  EXPECT_NE(output.find("shot first"), std::string::npos) << output;
  EXPECT_NE(output.find("shot second"), std::string::npos) << output;
  // One file per shot line, and nothing half-written beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(shots), fs::directory_iterator()), 2);
}

TEST_F(Desktop, AShotNameCannotLeaveTheShotsFolder) {
  fs::path shots = dir / "shots";
  std::string s = script("shot ../escaped\nshot ..\nshot kept\n");
  // Two of the three shots asked for are not written: the run fails.
  ASSERT_EQ(run("--script '" + s + "' --shots '" + shots.string() + "'"), 1) << output;
  EXPECT_FALSE(fs::exists(dir / "escaped.png"));
  EXPECT_TRUE(fs::exists(shots / "kept.png"));
  EXPECT_NE(output.find("refused the shot name"), std::string::npos) << output;
}

TEST_F(Desktop, WithoutAShotsFolderShotsAreTracedButNotWritten) {
  std::string s = script("shot nowhere\n");
  ASSERT_EQ(run("--trace --script '" + s + "'"), 0) << output;
  EXPECT_NE(output.find("shot nowhere"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(dir / "nowhere.png"));
}

TEST_F(Desktop, TheDemoWritesAPictureOfEveryScreenAndKeepsItsOwnPicturesBesideThem) {
  fs::path shots = dir / "demo";
  ASSERT_EQ(run("--demo --trace --shots '" + shots.string() + "'", false), 0) << output;
  size_t pictures = 0;
  for (const auto& entry : fs::directory_iterator(shots)) {
    if (entry.is_directory()) continue;
    expectFrame(entry.path());
    ++pictures;
  }
  // The dessert, the keepsake and the saved copy are the demo's, not the user's.
  EXPECT_TRUE(fs::exists(shots / "writable" / "Glacette_Save.png")) << output;
  ASSERT_TRUE(fs::is_directory(shots / "writable" / "Pictures")) << output;
  EXPECT_FALSE(fs::is_empty(shots / "writable" / "Pictures")) << "the saved keepsake";
  EXPECT_FALSE(fs::exists(dir / "home")) << "nothing is written into the user's data folder";
  // Every "scene" line is a screen, and each screen has at least one picture.
  size_t screens = 0;
  for (size_t at = output.find(" scene "); at != std::string::npos; at = output.find(" scene ", at + 1)) ++screens;
  EXPECT_GT(screens, 0u) << output;
  EXPECT_GE(pictures, screens) << output;
}

TEST_F(Desktop, BadCommandLinesAndScriptsAreRefused) {
  const std::string cases[] = {
      "--script '" + (dir / "missing.txt").string() + "'",
      "--script '" + script("tap 1\n") + "'",
      "--script '" + script("wait 1e9\n") + "'",
  };
  for (const auto& args : cases) EXPECT_EQ(run(args), 2) << args << "\n" << output;
}

TEST_F(Desktop, AWrongCommandLineIsRefusedWithOneLineThatSaysWhy) {
  const std::pair<std::string, std::string> cases[] = {
      {"--no-such-option", "glacette: unknown option --no-such-option (glacette --help lists them)\n"},
      {"--script", "glacette: --script needs a value after it\n"},
      {"--demo --assets", "glacette: --assets needs a value after it\n"},
      {"--seed", "glacette: --seed needs a whole number after it (0 to 4294967295)\n"},
      {"--quit-after-frames", "glacette: --quit-after-frames needs a whole number after it (0 to 4294967295)\n"},
      {"--seed 12x", "glacette: --seed takes a whole number from 0 to 4294967295, not '12x'\n"},
      {"--seed ''", "glacette: --seed takes a whole number from 0 to 4294967295, not ''\n"},
      {"--seed -1", "glacette: --seed takes a whole number from 0 to 4294967295, not '-1'\n"},
      {"--seed ' 7'", "glacette: --seed takes a whole number from 0 to 4294967295, not ' 7'\n"},
      // One past 32 bits would play the same game as seed 0.
      {"--seed 4294967296", "glacette: --seed takes a whole number from 0 to 4294967295, not '4294967296'\n"},
      {"--seed 99999999999999999999999", "glacette: --seed takes a whole number from 0 to 4294967295, not "
                                         "'99999999999999999999999'\n"},
  };
  for (const auto& [args, said] : cases) {
    EXPECT_EQ(run(args), 2) << args;
    EXPECT_EQ(output, said) << args;
  }
  EXPECT_FALSE(fs::exists(dir / "home")) << "nothing is written for a refused command line";
}

TEST_F(Desktop, TheVersionIsTheProjectsAndEndsTheProgramAtOnce) {
  ASSERT_EQ(run("--version --demo --shots '" + (dir / "shots").string() + "'"), 0) << output;
  EXPECT_EQ(output, "glacette " GLACETTE_VERSION "\n");
  EXPECT_FALSE(fs::exists(dir / "shots"));
  // The largest seed is a seed like any other.
  ASSERT_EQ(run("--seed 4294967295 --script '" + script("wait 0.1\n") + "'"), 0) << output;
}

TEST_F(Desktop, AnAssetsFolderWithoutTheGameIsRefusedBeforeAnythingIsWritten) {
  fs::create_directories(dir / "empty");
  fs::path shots = dir / "shots";
  for (const fs::path& assets : {dir / "nowhere", dir / "empty"}) {
    EXPECT_EQ(run("--demo --shots '" + shots.string() + "' --assets '" + assets.string() + "'", false), 2) << output;
    EXPECT_NE(output.find("glacette: --assets " + assets.string() + ": "), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(shots));
    EXPECT_FALSE(fs::exists(dir / "home"));
  }
}

TEST_F(Desktop, TapsKeysAndInterstitialsLogTheirDebugLinesOnlyIntoTheTrace) {
  // A tap beside the title, the play button, the flavour screen's interstitial, and back to the title.
  std::string s = script("tap 100 100\ntap 638 377\nwait 1.2\nkey back\nwait 1\n");
  ASSERT_EQ(run("--script '" + s + "'"), 0) << output;
  EXPECT_EQ(output, "") << "nothing on the terminal";
  ASSERT_EQ(run("--trace --script '" + s + "'"), 0) << output;
  for (const char* line : {" log touch ended at x 100.00, y 100.00", " log Key with keycode 27 released",
                           " log interstitial requested"})
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
}

TEST_F(Desktop, AHeadlessShareSavesThePictureAndStartsNoProgram) {
  // Real play to the last step, then the mail button; a viewer of our own first on PATH tells on any start.
  std::ifstream in(GLACETTE_SOURCE_DIR "/tests/e2e/scripts/eating.script");
  std::string play, line;
  while (std::getline(in, line) && line != "shot eating-0-start") play += line + "\n";
  fs::create_directories(dir / "bin");
  const fs::path viewer = dir / "bin" / "xdg-open";
  std::ofstream(viewer) << "#!/bin/sh\ntouch '" << (dir / "started").string() << "'\n";
  fs::permissions(viewer, fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  ASSERT_EQ(run("--trace --script '" + script(play + "tap 204 857\nwait 1\n") + "'", true,
                "PATH='" + (dir / "bin").string() + ":" + (path ? path : "/usr/bin:/bin") + "'"),
            0)
      << output;
  EXPECT_NE(output.find("host shareImage"), std::string::npos) << output;
  EXPECT_NE(output.find("keepsake picture saved as"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(dir / "started")) << output;
}

// A run killed while it writes a picture leaves a hidden temporary file beside it;
// the next start clears such leftovers of ours away, and nothing else.
TEST_F(Desktop, TemporaryFilesLeftByAKilledRunAreGoneAfterTheNextStart) {
  std::ifstream in(GLACETTE_SOURCE_DIR "/tests/e2e/scripts/eating.script");
  std::string play, line;
  while (std::getline(in, line) && line != "shot eating-0-start") play += line + "\n";
  const std::string toTheKeepsake = script(play + "tap 384 857\nwait 1\n");
  // A file size limit kills the run (SIGXFSZ) in the middle of its first picture's write.
  EXPECT_EQ(run("--script '" + toTheKeepsake + "'", true, "prlimit --fsize=4096"), 128 + SIGXFSZ) << output;
  const fs::path data = dir / "data", pictures = data / "Pictures";
  // ".Glacette_Save.png." and 16 hexadecimal digits, then ".tmp".
  auto isLeftOver = [](const std::string& name) {
    const std::string stem = ".Glacette_Save.png.";
    return name.size() == stem.size() + 20 && name.compare(0, stem.size(), stem) == 0 &&
           name.find_first_not_of("0123456789abcdef", stem.size()) == stem.size() + 16 &&
           name.compare(stem.size() + 16, 4, ".tmp") == 0;
  };
  std::vector<fs::path> left;
  for (const auto& e : fs::directory_iterator(data))
    if (isLeftOver(e.path().filename().string())) left.push_back(e.path());
  ASSERT_EQ(left.size(), 1u) << "the kill left half a picture";

  // A copy into Pictures cut short leaves the same kind of file there.
  fs::create_directories(pictures);
  std::ofstream(pictures / ".glacette-save.00112233aabbccdd.tmp") << "half a copy";
  // Of ours, but written a moment ago (another copy of the game may be writing it),
  // and files that are not ours at all, if only by a letter.
  const fs::path stays[] = {data / ".Image_Save.png.0011223344556677.tmp", pictures / ".Image_Save.png.00112233aabbccdd.tmp",
                            pictures / ".glacette-save.00112233aabbccdd.tmp.part", pictures / "glacette-save.00112233aabbccdd.tmp"};
  for (const fs::path& p : stays) std::ofstream(p) << "not to be touched";
  auto backdate = [](const fs::path& p) {
    const timespec twoMinutesAgo[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), twoMinutesAgo, 0), 0) << p;
  };
  backdate(left[0]);
  backdate(pictures / ".glacette-save.00112233aabbccdd.tmp");
  for (size_t i = 1; i < std::size(stays); ++i) backdate(stays[i]);

  ASSERT_EQ(run("--script '" + script("wait 0.1\n") + "'"), 0) << output;
  EXPECT_FALSE(fs::exists(left[0]));
  EXPECT_FALSE(fs::exists(pictures / ".glacette-save.00112233aabbccdd.tmp"));
  for (const fs::path& p : stays) EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_NE(output.find("removed 1 temporary file left in " + data.string()), std::string::npos) << output;
  EXPECT_NE(output.find("removed 1 temporary file left in " + pictures.string()), std::string::npos) << output;
}

// Asked for shots it cannot write, a run says so once and fails.
TEST_F(Desktop, ARunThatCannotWriteItsShotsSaysSoOnceAndFails) {
  std::ofstream(dir / "file") << "not a folder";
  const std::string s = script("shot one\nwait 0.2\nshot two\nwait 0.2\nshot three\n");
  const struct {
    const char* name;
    fs::path shots;
    std::string limit;
    const char* reason;
  } cases[] = {
      {"a shots folder under a file", dir / "file" / "shots", "", "the folder cannot be made: Not a directory"},
      // Every write refused, as on a full disk; SIGXFSZ ignored, so the write fails instead of killing.
      {"a full disk", dir / "shots", "prlimit --fsize=4096 sh -c 'trap \"\" XFSZ; exec \"$0\" \"$@\"'", "File too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run("--script '" + s + "' --shots '" + c.shots.string() + "'", true, c.limit), 1) << output;
    EXPECT_EQ(output, "glacette: 3 of 3 shots could not be written into " + c.shots.string() + ": " + c.reason + "\n");
  }
  // Written, they leave the run's success as it was.
  EXPECT_EQ(run("--script '" + s + "' --shots '" + (dir / "fine").string() + "'"), 0) << output;
  EXPECT_EQ(output, "");
}

TEST_F(Desktop, TheFirstTwoStepsPlayThroughForTwoFlavours) {
  fs::path shots = dir / "steps";
  ASSERT_EQ(run("--trace --script '" GLACETTE_SOURCE_DIR "/tests/e2e/scripts/cutting.script' --shots '" +
                shots.string() + "'"),
            0)
      << output;
  // Mango: four cuts, the juicer, its press; then chocolate: one cut, its juicer, its press.
  for (const char* line : {"scene PlayArea_1", "scene PlayArea_2 move-in-from-right", "scene LevelScreen slide-in-from-top",
                           "scene PlayArea_3 move-in-from-right"})
    EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
  size_t juicers = 0;
  for (size_t at = output.find("scene PlayArea_2"); at != std::string::npos; at = output.find("scene PlayArea_2", at + 1))
    ++juicers;
  EXPECT_EQ(juicers, 2u) << output;
  for (const char* shot : {"cut-0-start", "cut-1-done", "cut-2-done", "cut-3-right-done", "cut-4-complete",
                           "juicing-entered", "juicing-done", "chocolate-complete", "chocolate-juiced"})
    expectFrame(shots / (std::string(shot) + ".png"));
}

}  // namespace
