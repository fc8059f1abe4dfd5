// Every file the game loads by name must be in assets/, under exactly that name.
// The names are built the way the game builds them: "%s" filled with each flavour name,
// "%d" with every number of a series, so a missing frame or flavour shows up by name.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/Sounds.h"
#include "engine/render/Font.h"

#ifndef GLACETTE_ASSET_DIR
#error "GLACETTE_ASSET_DIR must name the assets folder"
#endif

namespace {

namespace fs = std::filesystem;

const fs::path kAssets{GLACETTE_ASSET_DIR};

constexpr std::array<std::string_view, 5> kFlavours{"strawberry", "mango", "orange", "kiwi", "chocolate"};

// Files with one name each.
constexpr std::array<std::string_view, 41> kSingles{
    "MN_BG_Ipad.png",   "Title.png",         "MN_play.png",        "Level_BG.png",
    "home_button.png",  "PA_BG_1.png",       "PA_BG_2.png",        "PA_BG_4.png",
    "PA_BG_7.png",      "PA_BG_8.png",       "PA_next.png",        "PA_Plate_bg_1.png",
    "DotedLine.png",    "knife.png",         "CloseNormal.png",    "induction.png",
    "induction_on.png", "container.png",     "white_cream.png",    "suger_use.png",
    "Open_egg.png",     "cream_bottle.png",  "suger_bottle.png",   "egg.png",
    "cracked_egg.png",  "milk_bottle.png",   "vanila_bottle.png",  "rotary_egg_beater.png",
    "Part4_bowl.png",   "Part_5_fridge.png", "Part_5_fridge1.png", "bowalSelection.png",
    "Tap_Here.png",     "Part6_spoon.png",   "mail_button.png",    "save_button.png",
    "Eraser.png",       "mainbg.mp3",        "Button_Click.mp3",   "fonts/Marker Felt.ttf",
    "startBlink.plist",
};

// One file per flavour.
constexpr std::array<std::string_view, 13> kPerFlavour{
    "%s.png",           "%s_textbg.png", "%s_full.png",        "%s_uppercut.png",     "%s_half.png",
    "%s_half_half.png", "%s_juice.png",  "%s_juice_glass.png", "%s_juice_glass1.png", "%s_3_1.png",
    "%s_3_2.png",       "%s_4.png",      "%s_4_container.png",
};

struct Series {
  std::string_view pattern;
  int count;  // numbered 1 to count
};

// Frame animations and numbered sets, per flavour.
constexpr std::array<Series, 3> kFlavourSeries{{
    {"%s_ani_%d.png", 11},
    {"%s_juice_ani_%d.png", 11},
    {"%s_ani_4_%d.png", 6},
}};

// Frame animations and numbered sets shared by all flavours.
constexpr std::array<Series, 14> kSeries{{
    {"Level_%d.png", 5},
    {"cream_ani_%d.png", 5},
    {"milk_ani_%d.png", 5},
    {"vanila_ani_%d.png", 11},
    {"suger_ani_%d.png", 4},
    {"Bowal_Th_%d.png", 9},
    {"Part_6_bowl_use_%d_1.png", 9},
    {"Part_6_bowl_use_%d_2.png", 9},
    {"Choclet_Th_%d.png", 12},
    {"Choclet_Use_%d.png", 12},
    {"DryFruit_Th_%d.png", 9},
    {"DryFruit_Use_%d.png", 9},
    {"Fruit_Th_%d.png", 10},
    {"Fruit_Use_%d.png", 10},
}};

std::string fill(std::string_view pattern, std::string_view flavour, int number) {
  std::string out;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
      out += flavour;
      ++i;
    } else if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd') {
      out += std::to_string(number);
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::vector<std::string> everyAssetName() {
  std::vector<std::string> names;
  for (auto s : kSingles) names.emplace_back(s);
  for (auto f : kFlavours) {
    for (auto p : kPerFlavour) names.push_back(fill(p, f, 0));
    for (const auto& s : kFlavourSeries)
      for (int n = 1; n <= s.count; ++n) names.push_back(fill(s.pattern, f, n));
  }
  for (const auto& s : kSeries)
    for (int n = 1; n <= s.count; ++n) names.push_back(fill(s.pattern, "", n));
  return names;
}

bool endsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::uint32_t bigEndian32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

// Reads the PNG signature and the IHDR size; false when the file is not a PNG.
bool readPngHeader(const fs::path& path, std::uint32_t& width, std::uint32_t& height) {
  static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::array<unsigned char, 24> head{};
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(head.data()), head.size());
  if (in.gcount() != static_cast<std::streamsize>(head.size())) return false;
  for (std::size_t i = 0; i < kSignature.size(); ++i)
    if (head[i] != kSignature[i]) return false;
  width = bigEndian32(&head[16]);
  height = bigEndian32(&head[20]);
  return true;
}

TEST(AssetNames, TheNameTableFillsEveryPatternIntoDistinctNames) {
  const auto names = everyAssetName();
  std::set<std::string> distinct;
  for (const auto& n : names) {
    EXPECT_EQ(n.find('%'), std::string::npos) << "unfilled pattern: " << n;
    EXPECT_TRUE(distinct.insert(n).second) << "listed twice: " << n;
  }
  // spot checks of how the game fills its names
  EXPECT_TRUE(distinct.count("kiwi_juice_ani_11.png"));
  EXPECT_TRUE(distinct.count("chocolate_ani_4_6.png"));
  EXPECT_TRUE(distinct.count("Part_6_bowl_use_9_2.png"));
  EXPECT_FALSE(distinct.count("kiwi_juice_ani_12.png"));
}

TEST(AssetNames, EveryNameTheGameLoadsIsInTheAssetFolder) {
  std::string missing;
  int count = 0;
  for (const auto& n : everyAssetName()) {
    if (!fs::is_regular_file(kAssets / n)) {
      missing += "\n  " + n;
      ++count;
    }
  }
  EXPECT_TRUE(missing.empty()) << count << " missing from " << kAssets << ":" << missing;
}

TEST(AssetNames, EveryPictureIsAPng) {
  std::string bad;
  for (const auto& n : everyAssetName()) {
    if (!endsWith(n, ".png") || !fs::is_regular_file(kAssets / n)) continue;
    std::uint32_t w = 0, h = 0;
    if (!readPngHeader(kAssets / n, w, h) || w == 0 || h == 0) bad += "\n  " + n;
  }
  EXPECT_TRUE(bad.empty()) << "not a PNG:" << bad;
}

// The backgrounds are laid at the middle of the 768 x 1024 design space at scale 1, and the
// cut guide's height is the strip a finger must stroke: sizes the layouts depend on.
TEST(AssetNames, PicturesTheLayoutsDependOnHaveTheirSizes) {
  struct Fit {
    std::string_view name;
    std::uint32_t minW, maxW, minH, maxH;
  };
  constexpr std::array<Fit, 8> kFits{{
      {"MN_BG_Ipad.png", 768, 768, 1024, 1024},
      {"Level_BG.png", 768, 768, 1024, 1024},
      {"PA_BG_1.png", 768, 768, 1024, 1024},
      {"PA_BG_2.png", 768, 768, 1024, 1024},
      {"PA_BG_4.png", 768, 768, 1024, 1024},
      {"PA_BG_7.png", 768, 768, 1024, 1024},
      {"PA_BG_8.png", 768, 768, 1024, 1024},
      {"DotedLine.png", 200, 768, 40, 120},
  }};
  for (const auto& f : kFits) {
    const fs::path p = kAssets / std::string(f.name);
    if (!fs::is_regular_file(p)) continue;  // reported by the presence test
    std::uint32_t w = 0, h = 0;
    ASSERT_TRUE(readPngHeader(p, w, h)) << f.name;
    EXPECT_TRUE(w >= f.minW && w <= f.maxW && h >= f.minH && h <= f.maxH) << f.name << " is " << w << " x " << h;
  }
}

// Every banner text tools/voice speaks has its file, under the name the game asks for,
// and so has every action sound.
TEST(AssetNames, EveryBannerTextOfEveryFlavourHasItsVoiceAndEveryActionItsSound) {
  std::ifstream lines(kAssets / ".." / "tools" / "voice" / "lines.txt");
  ASSERT_TRUE(lines) << "tools/voice/lines.txt";
  int texts = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    for (auto f : kFlavours) {
      std::string text = fill(line, f, 0);
      EXPECT_TRUE(fs::is_regular_file(kAssets / sfx::voiceFile(text))) << text << ": " << sfx::voiceFile(text);
    }
    ++texts;
  }
  EXPECT_GT(texts, 0);
  for (const char* sound : sfx::kAll) EXPECT_TRUE(fs::is_regular_file(kAssets / sound)) << sound;
  EXPECT_EQ(sfx::voiceFile("Tap on switch to turn on the stove!"), "voice/tap_on_switch_to_turn_on_the_stove.mp3");
}

// The font keeps only the characters the game can show: every banner of every flavour
// and every count of the fridge must still find each of its glyphs.
TEST(AssetNames, TheFontDrawsEveryBannerAndEveryCount) {
  engine::Font* font = engine::Font::open((kAssets / "fonts" / "Marker Felt.ttf").string(), 40);
  ASSERT_NE(font, nullptr);
  std::ifstream lines(kAssets / ".." / "tools" / "voice" / "lines.txt");
  ASSERT_TRUE(lines) << "tools/voice/lines.txt";
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    for (auto f : kFlavours) EXPECT_TRUE(font->hasGlyphs(fill(line, f, 0))) << fill(line, f, 0);
  }
  for (int n = 0; n <= 30; ++n) {
    char count[8];
    std::snprintf(count, sizeof count, "%.2d", n);
    EXPECT_TRUE(font->hasGlyphs(count)) << count;
  }
  // What a glyph the font lacks, or text that is not UTF-8, looks like to the check.
  EXPECT_FALSE(font->hasGlyphs("\xe4\xb8\xad"));  // a Chinese character
  EXPECT_FALSE(font->hasGlyphs("caf\xc3"));        // cut inside a character
  EXPECT_TRUE(font->hasGlyphs("two\nlines"));
}

}  // namespace
