// Engine tests that need files: a fresh asset folder and writable folder of
// their own, an empty texture cache, and helpers to make and read pictures.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Png.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/system/Files.h"
#include "support/EngineFixture.h"

namespace testing_support {

class FolderTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::temp_directory_path() /
          ("glacette-" + std::string(info->test_suite_name()) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "assets");
    engine::Files::get().setAssetRoot((dir / "assets").string());
    engine::Files::get().setWritableFolder((dir / "data").string());
    engine::TextureCache::get().removeAllTextures();
  }
  void TearDown() override {
    engine::TextureCache::get().removeAllTextures();
    EngineTest::TearDown();
    std::error_code ec;
    std::filesystem::permissions(dir / "data", std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(dir, ec);
  }

  // A picture of one colour saved as an asset.
  void writeSolid(const std::string& name, int w, int h, engine::Color4B c) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, engine::premultiply(c.r, c.g, c.b, c.a));
    ASSERT_TRUE(engine::writePng((dir / "assets" / name).string(), w, h, px.data()));
  }

  std::filesystem::path dir;
};

// Bounds of the pixels with any coverage, in design units (y up), counting only
// pixels whose centre lies `within`; empty when there are none.
inline engine::Rect inkBounds(const engine::Texture& t, engine::Rect within = {0, 0, 1e9f, 1e9f}) {
  int x0 = t.width(), y0 = t.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      float ux = x + 0.5f, uy = t.height() - y - 0.5f;
      if ((t.pixel(x, y) >> 24) && within.containsPoint({ux, uy})) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
  if (x1 < 0) return {};
  return {static_cast<float>(x0), static_cast<float>(t.height() - 1 - y1), static_cast<float>(x1 - x0 + 1),
          static_cast<float>(y1 - y0 + 1)};
}

// The sum of every pixel's alpha.
inline long coverage(const engine::Texture& t) {
  long sum = 0;
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) sum += t.pixel(x, y) >> 24;
  return sum;
}

}  // namespace testing_support
