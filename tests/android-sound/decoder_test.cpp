// The MP3 decoder of the Android build (SDL2_mixer's dr_mp3 and our trimming)
// against mpg123's gapless decode, which the desktop plays: every sound of the
// game, the same length and the same samples. And files that lie.
#include <gtest/gtest.h>

#include <filesystem>

#include "SoundSupport.h"
#include "fuzz/Readers.h"

using namespace sound_test;

TEST(Mp3Decoder, EverySoundOfTheGameDecodesAsTheReferenceDecoderGivesIt) {
  int checked = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(GLACETTE_ASSET_DIR)) {
    if (entry.path().extension() != ".mp3") continue;
    const std::string path = entry.path().string();
    engine::DecodedSound ours;
    std::string error;
    ASSERT_TRUE(engine::decodeMp3File(path, ours, error)) << path << ": " << error;
    const std::vector<float> reference = mpg123(path);
    ASSERT_EQ(ours.samples.size(), reference.size()) << path << ": not the frames the encoder was given";
    double worst = 0;
    for (size_t i = 0; i < reference.size(); ++i) worst = std::max(worst, double(std::abs(ours.samples[i] - reference[i])));
    EXPECT_LT(worst, 1e-3) << path << ": the samples are shifted or wrong";
    ++checked;
  }
  EXPECT_GT(checked, 40);
}

// A file cut short anywhere, or with a tag that claims more than there is,
// decodes what it holds or nothing, and never reads past its end.
TEST(Mp3Decoder, CutOrLyingFilesDecodeWhatTheyHoldOrNothing) {
  std::ifstream in(asset("Button_Click.mp3"), std::ios::binary);
  std::vector<uint8_t> whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(whole.size(), 1000u);
  engine::GaplessInfo info = engine::readGaplessInfo(whole.data(), whole.size());
  ASSERT_TRUE(info.tagFrame && info.hasLame) << "lame writes its tag";
  for (size_t cut : {size_t(0), size_t(3), size_t(40), size_t(150), size_t(180), size_t(200), whole.size() / 2}) {
    std::vector<uint8_t> part(whole.begin(), whole.begin() + long(cut));
    engine::readGaplessInfo(part.data(), part.size());
    engine::DecodedSound out;
    std::string error;
    if (engine::decodeMp3(part.data(), part.size(), out, error)) {
      EXPECT_GT(out.frames(), 0u) << cut;
    }
  }
  // Delay and padding of 4095 each: more than the whole click.
  std::vector<uint8_t> lying = whole;
  size_t lame = std::string(lying.begin(), lying.end()).find("LAME");
  ASSERT_NE(lame, std::string::npos);
  lying[lame + 21] = lying[lame + 22] = lying[lame + 23] = 0xff;
  engine::DecodedSound out;
  std::string error;
  ASSERT_TRUE(engine::decodeMp3(lying.data(), lying.size(), out, error));
  EXPECT_GT(out.frames(), 0u) << "a tag that claims the whole file is not believed";
  const uint8_t garbage[] = {'I', 'D', '3', 4, 0, 0, 0x7f, 0x7f, 0x7f, 0x7f, 1, 2, 3};
  EXPECT_FALSE(engine::decodeMp3(garbage, sizeof garbage, out, error));
}

// What the fuzzer has found worth keeping, replayed on every run.
TEST(Mp3Decoder, TheFuzzersCorpusReadsSafely) {
  int replayed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(GLACETTE_SOURCE_DIR) + "/tests/fuzz/corpus/mp3_decode")) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fuzz::mp3Decode(bytes.data(), bytes.size());
    ++replayed;
  }
  EXPECT_GT(replayed, 0);
}
