// Where the desktop program looks for its assets when it is not told: beside
// itself as installed first, then in the build tree, skipping a folder that
// exists but does not hold the game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/desktop/AssetFolder.h"

namespace fs = std::filesystem;

namespace {

class AssetFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("glacette-asset-folder-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "prefix" / "bin");
  }
  void TearDown() override { fs::remove_all(dir); }

  // A folder with the given pictures of the title screen.
  std::string folder(const std::string& name, std::initializer_list<const char*> files) {
    fs::create_directories(dir / name);
    for (const char* f : files) std::ofstream(dir / name / f) << "x";
    return (dir / name).string();
  }

  fs::path dir;
};

TEST_F(AssetFolder, TheInstalledFolderBesideTheProgramComesBeforeTheBuildTree) {
  const std::string installed = folder("prefix/share/glacette", {"MN_BG_Ipad.png", "Title.png", "MN_play.png"});
  const std::string tree = folder("source/assets", {"MN_BG_Ipad.png", "Title.png", "MN_play.png"});
  const auto candidates = desktop::assetCandidates((dir / "prefix" / "bin").string() + "/", "../share/glacette", tree);
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0], installed);
  EXPECT_EQ(desktop::findAssets(candidates), installed);
  fs::remove_all(installed);
  EXPECT_EQ(desktop::findAssets(candidates), tree);
  fs::remove_all(tree);
  EXPECT_EQ(desktop::findAssets(candidates), "");
}

TEST_F(AssetFolder, AFolderMissingAnyOfTheTitlesPicturesIsNotTheGame) {
  const struct {
    const char* name;
    std::initializer_list<const char*> files;
    std::string why;
  } cases[] = {
      {"whole", {"MN_BG_Ipad.png", "Title.png", "MN_play.png"}, ""},
      {"empty", {}, "not the game's assets (it has no MN_BG_Ipad.png)"},
      {"half", {"MN_BG_Ipad.png", "Title.png"}, "not the game's assets (it has no MN_play.png)"},
  };
  for (const auto& c : cases) EXPECT_EQ(desktop::whyNotTheGame(folder(c.name, c.files)), c.why) << c.name;
  EXPECT_EQ(desktop::whyNotTheGame((dir / "nowhere").string()), "no such folder");
  // A file where the folder should be is no folder either.
  std::ofstream(dir / "plain") << "x";
  EXPECT_EQ(desktop::whyNotTheGame((dir / "plain").string()), "no such folder");
  const std::string tree = folder("tree", {"MN_BG_Ipad.png", "Title.png", "MN_play.png"});
  EXPECT_EQ(desktop::findAssets({(dir / "half").string(), tree}), tree) << "an incomplete install is passed over";
}

TEST_F(AssetFolder, AProgramOfUnknownPlaceLooksOnlyInTheBuildTree) {
  EXPECT_EQ(desktop::assetCandidates("", "../share/glacette", "/src/assets"), std::vector<std::string>{"/src/assets"});
  EXPECT_EQ(desktop::assetCandidates("/usr/bin/", "../share/glacette", ""),
            std::vector<std::string>{"/usr/share/glacette"});
}

}  // namespace
