#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/nodes/RenderTarget.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Compositor.h"
#include "engine/render/Png.h"
#include "engine/render/TextureCache.h"
#include "engine/system/Files.h"
#include "support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class Render : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir = fs::temp_directory_path() / ("glacette-render-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "assets");
    Files::get().setAssetRoot((dir / "assets").string());
    Files::get().setWritableFolder((dir / "data").string());
    TextureCache::get().removeAllTextures();
  }
  void TearDown() override {
    TextureCache::get().removeAllTextures();
    EngineTest::TearDown();
    std::error_code ec;
    fs::permissions(dir / "data", fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }

  // A solid picture saved as an asset.
  void writeSolid(const std::string& name, int w, int h, Color4B c) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, premultiply(c.r, c.g, c.b, c.a));
    ASSERT_TRUE(writePng((dir / "assets" / name).string(), w, h, px.data()));
  }

  static int alphaAt(const Texture& t, int x, int yUp) { return static_cast<int>(t.pixel(x, t.height() - 1 - yUp) >> 24); }

  // Bounds of the pixels with any coverage, in design units (y up).
  static Rect inkBounds(const Texture& t) {
    int x0 = t.width(), y0 = t.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x)
        if (t.pixel(x, y) >> 24) {
          x0 = std::min(x0, x), x1 = std::max(x1, x);
          y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    if (x1 < 0) return {};
    return {static_cast<float>(x0), static_cast<float>(t.height() - 1 - y1), static_cast<float>(x1 - x0 + 1),
            static_cast<float>(y1 - y0 + 1)};
  }

  static long coverage(const Texture& t) {
    long sum = 0;
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) sum += t.pixel(x, y) >> 24;
    return sum;
  }

  fs::path dir;
};

TEST_F(Render, ATurnedSpriteLandsInsideTheBoxItReports) {
  writeSolid("bar.png", 120, 40, {200, 30, 30, 255});
  for (float angle : {0.f, 90.f, 30.f, -45.f}) {
    SCOPED_TRACE(angle);
    Texture* canvas = Texture::create(300, 300);
    Sprite* s = Sprite::create("bar.png");
    s->setPosition(140, 160);
    s->setScale(1.25f, 0.8f);
    s->setRotation(angle);
    Compositor(canvas).drawTree(s);
    Rect ink = inkBounds(*canvas);
    Rect box = s->getBoundingBox();
    EXPECT_GE(ink.minX(), std::floor(box.minX()));
    EXPECT_LE(ink.maxX(), std::ceil(box.maxX()));
    EXPECT_GE(ink.minY(), std::floor(box.minY()));
    EXPECT_LE(ink.maxY(), std::ceil(box.maxY()));
    EXPECT_GT(ink.size.width * ink.size.height, box.size.width * box.size.height * 0.3f) << "and fills it";
  }
  // Turned by 90 degrees clockwise, the bar stands upright.
  Texture* canvas = Texture::create(300, 300);
  Sprite* s = Sprite::create("bar.png");
  s->setPosition(150, 150);
  s->setRotation(90);
  Compositor(canvas).drawTree(s);
  EXPECT_EQ(alphaAt(*canvas, 150, 205), 255);
  EXPECT_EQ(alphaAt(*canvas, 205, 150), 0);
}

TEST_F(Render, HalfOpacityHalvesCoverageAndHiddenOrScaledToNothingDrawsNothing) {
  writeSolid("square.png", 50, 50, {10, 200, 10, 255});
  Texture* full = Texture::create(100, 100);
  Texture* half = Texture::create(100, 100);
  Sprite* s = Sprite::create("square.png");
  s->setPosition(50, 50);
  Compositor(full).drawTree(s);
  s->setOpacity(128);
  Compositor(half).drawTree(s);
  EXPECT_EQ(coverage(*full), 50L * 50 * 255);
  EXPECT_NEAR(static_cast<double>(coverage(*half)) / coverage(*full), 128.0 / 255, 0.005);

  Texture* none = Texture::create(100, 100);
  s->setVisible(false);
  Compositor(none).drawTree(s);
  s->setVisible(true);
  s->setScale(0);
  Compositor(none).drawTree(s);
  EXPECT_EQ(coverage(*none), 0);
}

TEST_F(Render, ChildrenDrawInZOrderAndNegativeZBeforeTheParent) {
  writeSolid("red.png", 20, 20, {255, 0, 0, 255});
  writeSolid("blue.png", 20, 20, {0, 0, 255, 255});
  Texture* canvas = Texture::create(40, 40);
  Sprite* parent = Sprite::create("red.png");
  parent->setPosition(20, 20);
  Sprite* behind = Sprite::create("blue.png");
  behind->setPosition(10, 10);
  parent->addChild(behind, -1);
  Compositor(canvas).drawTree(parent);
  EXPECT_EQ(canvas->pixel(20, 20) & 0xffffff, 0xff0000u) << "a negative z-order child is covered by its parent";
  behind->setLocalZOrder(1);
  Compositor(canvas).drawTree(parent);
  EXPECT_EQ(canvas->pixel(20, 20) & 0xffffff, 0x0000ffu);
}

TEST_F(Render, TheEraseBlendLeavesOneMinusBrushAlphaOfTheCanvas) {
  const uint8_t brushAlphas[] = {255, 128, 64, 0};
  for (uint8_t a : brushAlphas) {
    SCOPED_TRACE(static_cast<int>(a));
    writeSolid("brush.png", 10, 10, {0, 0, 0, a});
    TextureCache::get().removeAllTextures();
    RenderTarget* canvas = RenderTarget::create(20, 20);
    canvas->clear({40, 120, 200, 255});
    Sprite* brush = Sprite::create("brush.png");
    brush->setBlendMode(BlendMode::Erase);
    brush->setPosition(10, 10);
    canvas->begin();
    canvas->render(brush);
    canvas->end();
    const Texture& t = *canvas->getTexture();
    uint32_t inside = t.pixel(10, 10), outside = t.pixel(1, 1);
    EXPECT_EQ(outside, premultiply(40, 120, 200, 255));
    double keep = 1.0 - a / 255.0;
    EXPECT_NEAR(inside >> 24, 255 * keep, 1.0);
    EXPECT_NEAR((inside >> 16) & 0xff, 40 * keep, 1.0);
    EXPECT_NEAR(inside & 0xff, 200 * keep, 1.0);
  }
}

TEST_F(Render, ARenderTargetSavesAndLoadsTheSamePixelsAndLeavesUncoveredPixelsClear) {
  runScene();
  writeSolid("dot.png", 30, 30, {250, 180, 20, 200});
  RenderTarget* rt = RenderTarget::create(64, 48);
  RefPtr<RenderTarget> keep(rt);  // outlives the frames advanced below
  Sprite* dot = Sprite::create("dot.png");
  dot->setPosition(20, 20);
  Sprite* hidden = Sprite::create("dot.png");
  hidden->setPosition(48, 30);
  Node* group = Node::create();
  group->addChild(dot);
  group->addChild(hidden);
  hidden->setVisible(false);
  rt->begin();
  rt->render(group);
  rt->end();
  hidden->setVisible(true);
  EXPECT_EQ(alphaAt(*rt->getTexture(), 48, 30), 0) << "a node hidden while captured is absent";
  EXPECT_EQ(alphaAt(*rt->getTexture(), 60, 45), 0) << "uncovered pixels stay fully transparent";
  EXPECT_EQ(alphaAt(*rt->getTexture(), 20, 20), 200);

  ASSERT_TRUE(rt->saveToFile("Glacette_Save.png"));
  std::string path = Files::get().writablePath() + "Glacette_Save.png";
  EXPECT_FALSE(fs::exists(path)) << "the file is written when the frame is drawn";
  advance(1.0 / 60);
  ASSERT_TRUE(fs::exists(path));
  EXPECT_TRUE(traced("file Glacette_Save.png written"));
  PixelData back;
  ASSERT_TRUE(readPng(path, back));
  ASSERT_EQ(back.width, 64);
  ASSERT_EQ(back.height, 48);
  for (size_t i = 0; i < back.pixels.size(); ++i)
    ASSERT_EQ(back.pixels[i], rt->getTexture()->pixels()[i]) << "pixel " << i;

  EXPECT_FALSE(rt->saveToFile("../escape.png"));
  EXPECT_FALSE(rt->saveToFile("sub/dir.png"));
}

TEST_F(Render, SpritesShowAnotherImageKeepingTheirPlaceAndTheCacheCanBeEmptied) {
  writeSolid("a.png", 10, 20, {255, 0, 0, 255});
  writeSolid("b.png", 30, 40, {0, 255, 0, 255});
  Sprite* s = Sprite::create("a.png");
  s->setPosition(100, 200);
  s->setScale(1.5f);
  s->setImageFile("b.png");
  EXPECT_EQ(s->getContentSize(), Size(30, 40));
  EXPECT_EQ(s->getPosition(), Vec2(100, 200));
  EXPECT_EQ(s->getScaleX(), 1.5f);
  EXPECT_EQ(TextureCache::get().size(), 2u);
  EXPECT_EQ(Sprite::create("a.png")->getTexture(), TextureCache::get().addImage("a.png")) << "read once";

  // A file rewritten on disk is read afresh once its cache entry is gone.
  writeSolid("a.png", 5, 5, {0, 0, 255, 255});
  TextureCache::get().removeAllTextures();
  TextureCache::get().removeUnusedTextures();
  TextureCache::get().removeTextureForKey("a.png");
  EXPECT_EQ(Sprite::create("a.png")->getContentSize(), Size(5, 5));
}

TEST_F(Render, BadPicturesGiveEmptySpritesAndALogLine) {
  std::vector<char> good;
  writeSolid("good.png", 8, 8, {1, 2, 3, 255});
  {
    std::ifstream in(dir / "assets" / "good.png", std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::mt19937 rng(3);
  std::vector<char> noise(500);
  for (char& c : noise) c = static_cast<char>(rng());
  struct Bad {
    const char* name;
    std::vector<char> bytes;
  } bad[] = {
      {"empty.png", {}},
      {"truncated.png", std::vector<char>(good.begin(), good.begin() + static_cast<long>(good.size() / 2))},
      {"header-only.png", std::vector<char>(good.begin(), good.begin() + 8)},
      {"noise.png", noise},
  };
  for (auto& b : bad) {
    std::ofstream(dir / "assets" / b.name, std::ios::binary).write(b.bytes.data(), static_cast<long>(b.bytes.size()));
  }
  for (const char* name : {"missing.png", "empty.png", "truncated.png", "header-only.png", "noise.png"}) {
    SCOPED_TRACE(name);
    logLines.clear();
    Sprite* s = Sprite::create(name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    EXPECT_EQ(logLines.size(), 1u);
    Texture* canvas = Texture::create(10, 10);
    Compositor(canvas).drawTree(s);  // draws nothing, harmlessly
  }
}

TEST_F(Render, AFailedWriteLeavesTheOldPictureWholeAndIsLogged) {
  std::string path = Files::get().writablePath() + "Image_Save.png";
  std::vector<uint32_t> red(16 * 16, premultiply(255, 0, 0, 255));
  ASSERT_TRUE(writePng(path, 16, 16, red.data()));
  auto before = fs::file_size(path);

  // A name inside a folder that is really a file cannot be made.
  logLines.clear();
  EXPECT_FALSE(writePng(path + "/inside.png", 16, 16, red.data()));
  EXPECT_EQ(logLines.size(), 1u);

  // A disk that fills up half-way through the new picture (a file size limit holds even for root).
  std::mt19937 rng(5);
  std::vector<uint32_t> noise(256 * 256);
  for (uint32_t& p : noise) p = rng() | 0xff000000u;
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  logLines.clear();
  bool written = writePng(path, 256, 256, noise.data());
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(logLines.size(), 1u);
  EXPECT_EQ(fs::file_size(path), before);
  PixelData kept;
  ASSERT_TRUE(readPng(path, kept));
  EXPECT_EQ(kept.pixels[0], premultiply(255, 0, 0, 255)) << "the old picture is whole";
  for (auto& entry : fs::directory_iterator(dir / "data")) {
    EXPECT_EQ(entry.path().filename().string().find(".part-"), std::string::npos) << "no half file is left behind";
  }
}

}  // namespace
