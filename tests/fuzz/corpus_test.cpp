// Every file of the fuzzers' corpus, among them each input that once crashed a
// reader, replayed through the same entry points in the ordinary test run (and
// so under the sanitizers in CI).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/system/Files.h"
#include "fuzz/Readers.h"
#include "support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

class FuzzCorpus : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    oldAssets_ = engine::Files::get().assetRoot();
    folder_ = fs::temp_directory_path() / ("glacette-corpus-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    fuzz::setUp(folder_.string());
  }
  void TearDown() override {
    fuzz::tearDown();
    engine::Files::get().setAssetRoot(oldAssets_);
    EngineTest::TearDown();
    fs::remove_all(folder_);
  }
  std::string oldAssets_;
  fs::path folder_;
};

TEST_F(FuzzCorpus, EveryReaderTakesEveryFileOfItsCorpus) {
  for (const auto& target : fuzz::targets()) {
    const fs::path corpus = fs::path(GLACETTE_SOURCE_DIR) / "tests/fuzz/corpus" / target.name;
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      SCOPED_TRACE(entry.path().string());
      EXPECT_EQ(target.run(bytes.data(), bytes.size()), 0);
      ++files;
    }
    EXPECT_GT(files, 0u) << "no seed for " << target.name;
  }
}

}  // namespace
