// Decoding ahead and sleeping while nothing moves: a picture decoded ahead is the
// picture decoded on the spot, with or without background threads; the cache
// trims only what no sprite uses; the loop is told how long it may sleep.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/nodes/RenderTarget.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Compositor.h"
#include "engine/render/Png.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Workers.h"
#include "support/FolderFixture.h"

using namespace engine;

namespace {

class Preload : public testing_support::FolderTest {
 protected:
  void TearDown() override {
    TextureCache::get().setHoldForDecoding(false);
    setBackgroundThreads(-1);
    FolderTest::TearDown();
  }
  // A picture with every pixel different, so a mix-up of rows or pictures shows.
  void writeNoise(const std::string& name, int w, int h, uint32_t seed) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h);
    for (size_t i = 0; i < px.size(); ++i) {
      uint32_t v = static_cast<uint32_t>(i) * 2654435761u + seed;
      px[i] = premultiply(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, static_cast<uint8_t>(128 + (v >> 25)));
    }
    ASSERT_TRUE(writePng((dir / "assets" / name).string(), w, h, px.data()));
  }
  static std::vector<uint32_t> pixelsOf(const Texture* t) {
    return {t->pixels(), t->pixels() + t->width() * t->height()};
  }
};

TEST_F(Preload, APictureDecodedAheadIsThePictureDecodedOnTheSpotWithAnyNumberOfThreads) {
  for (int i = 0; i < 4; ++i) writeNoise("p" + std::to_string(i) + ".png", 61, 37, i);
  writeSolid("opaque.png", 16, 16, {10, 20, 30, 255});
  std::vector<std::vector<uint32_t>> expected;
  for (int i = 0; i < 4; ++i)
    expected.push_back(pixelsOf(TextureCache::get().addImage("p" + std::to_string(i) + ".png")));
  const std::vector<std::string> names = {"p0.png", "p1.png", "p2.png", "p3.png", "opaque.png", "missing.png"};

  for (int threads : {0, 1, 2}) {
    SCOPED_TRACE(threads);
    setBackgroundThreads(threads);
    // Asked for at once, after a slice between frames, and once everything is done.
    for (int when = 0; when < 3; ++when) {
      TextureCache::get().removeAllTextures();
      TextureCache::get().clearUndeclared();
      TextureCache::get().preload(names);
      if (when == 1) runBackgroundSlice(0);
      if (when == 2) TextureCache::get().finishPreloads();
      for (int i = 0; i < 4; ++i) {
        Texture* t = TextureCache::get().addImage("p" + std::to_string(i) + ".png");
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->width(), 61);
        EXPECT_EQ(pixelsOf(t), expected[i]) << "picture " << i << ", asked for at " << when;
        EXPECT_FALSE(t->isOpaque());
      }
      Texture* opaque = TextureCache::get().addImage("opaque.png");
      ASSERT_NE(opaque, nullptr);
      EXPECT_TRUE(opaque->isOpaque()) << "an opaque picture decoded ahead may be copied instead of blended";
      EXPECT_TRUE(TextureCache::get().undeclared().empty());
      EXPECT_EQ(TextureCache::get().addImage("missing.png"), nullptr);
    }
  }
  TextureCache::get().finishPreloads();
}

// The page's one thread: a picture asked for while it is still decoding ahead is not
// finished on the spot, holding that frame up; the screen holds for it, as for a file
// on its way, and it is filled in once its last rows are decoded between frames.
TEST_F(Preload, OnOneThreadAPictureStillDecodingIsHeldForAndFilledInWhenDone) {
  writeNoise("tall.png", 61, 337, 3);
  writeSolid("opaque.png", 16, 300, {10, 20, 30, 255});
  const std::vector<uint32_t> expected = pixelsOf(TextureCache::get().addImage("tall.png"));
  TextureCache::get().removeAllTextures();
  TextureCache::get().clearUndeclared();
  setBackgroundThreads(0);
  TextureCache::get().setHoldForDecoding(true);
  TextureCache::get().preload({"tall.png", "opaque.png", "missing.png"});
  runBackgroundSlice(0);  // the first step only: tall.png begun

  Sprite* tall = Sprite::create("tall.png");
  tall->retain();
  Texture* opaque = TextureCache::get().addImage("opaque.png");  // not begun yet
  ASSERT_NE(opaque, nullptr);
  opaque->retain();
  EXPECT_EQ(tall->getContentSize(), Size(61, 337));
  EXPECT_EQ(tall->getTexture()->pixel(3, 3), 0u);
  {
    // Drawn before its pixels are in, whole, turned or tinted, it leaves what lies under it.
    RefPtr<Texture> under(Texture::create(80, 80));
    under->clear({1, 2, 3, 255});
    const std::vector<uint32_t> before = pixelsOf(under.get());
    Compositor c(under.get());
    tall->setPosition(40, 40);
    for (float turn : {0.f, 30.f}) {
      tall->setRotation(turn);
      c.drawTree(tall);
      tall->setColor({200, 10, 10});
      c.drawTree(tall);
      tall->setColor(Color3B::white());
    }
    tall->setRotation(0);
    EXPECT_EQ(pixelsOf(under.get()), before);
  }
  EXPECT_EQ(opaque->height(), 300);
  EXPECT_TRUE(TextureCache::get().waitingForPictures());
  EXPECT_EQ(TextureCache::get().addImage("missing.png"), nullptr);

  int slices = 0;
  while (runBackgroundSlice(0)) ++slices;
  EXPECT_GT(slices, 5) << "a few rows a slice";
  EXPECT_FALSE(TextureCache::get().waitingForPictures());
  EXPECT_EQ(pixelsOf(tall->getTexture()), expected);
  EXPECT_TRUE(opaque->isOpaque());
  EXPECT_EQ(opaque->pixel(5, 250), 0xff0a141eu);
  // Drawn into a render target, which keeps what it is given, it is finished first.
  writeNoise("drawn.png", 40, 90, 9);
  const std::vector<uint32_t> drawnExpected = [&] {
    PixelData d;
    EXPECT_TRUE(readPng((dir / "assets" / "drawn.png").string(), d));
    return d.pixels;
  }();
  TextureCache::get().preload({"drawn.png"});
  Sprite* drawn = Sprite::create("drawn.png");
  ASSERT_EQ(drawn->getTexture()->pixel(3, 3), 0u) << "held for";
  RenderTarget* canvas = RenderTarget::create(40, 90);
  drawn->setAnchorPoint({0, 0});
  canvas->render(drawn);
  EXPECT_EQ(pixelsOf(drawn->getTexture()), drawnExpected);
  EXPECT_EQ(pixelsOf(canvas->getTexture()), drawnExpected) << "the target holds the picture, not a clear one";

  EXPECT_TRUE(TextureCache::get().undeclared().empty());
  tall->release();
  opaque->release();
}

TEST_F(Preload, APictureRewrittenWhileDecodingAheadIsReadAfreshOnceItsKeyIsDropped) {
  writeSolid("dessert.png", 8, 8, {255, 0, 0, 255});
  setBackgroundThreads(0);
  TextureCache::get().preload({"dessert.png"});
  writeSolid("dessert.png", 8, 8, {0, 0, 255, 255});
  TextureCache::get().removeTextureForKey("dessert.png");
  runBackgroundSlice(0);
  Texture* t = TextureCache::get().addImage("dessert.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->pixel(0, 0), premultiply(0, 0, 255, 255));
}

TEST_F(Preload, TrimmingDropsTheLeastRecentlyUsedPicturesNoSpriteShows) {
  for (const char* n : {"a.png", "b.png", "c.png", "d.png"}) writeSolid(n, 32, 32, {1, 2, 3, 255});
  const size_t one = 32 * 32 * 4;
  Sprite* shown = Sprite::create("a.png");
  shown->retain();
  for (const char* n : {"b.png", "c.png", "d.png"}) TextureCache::get().addImage(n);
  TextureCache::get().addImage("b.png");  // b is now more recent than c and d
  EXPECT_EQ(TextureCache::get().bytes(), 4 * one);

  TextureCache::get().setBudget(2 * one);
  TextureCache::get().trim();
  EXPECT_EQ(TextureCache::get().bytes(), 2 * one);
  EXPECT_NE(TextureCache::get().textureForKey(Files::get().fullPathForFilename("a.png")), nullptr) << "in use";
  EXPECT_NE(TextureCache::get().textureForKey(Files::get().fullPathForFilename("b.png")), nullptr) << "recent";
  EXPECT_EQ(TextureCache::get().textureForKey(Files::get().fullPathForFilename("c.png")), nullptr);

  TextureCache::get().setBudget(0);
  TextureCache::get().trim();
  EXPECT_EQ(TextureCache::get().bytes(), one) << "a picture a sprite shows is never dropped";

  // Pictures decoded ahead and never asked for are counted and trimmed like the rest.
  writeSolid("e.png", 32, 32, {1, 2, 3, 255});
  TextureCache::get().preload({"c.png", "e.png"});
  TextureCache::get().finishPreloads();
  TextureCache::get().setBudget(size_t{160} << 20);
  TextureCache::get().trim();
  EXPECT_EQ(TextureCache::get().bytes(), 3 * one);
  TextureCache::get().setBudget(2 * one);
  TextureCache::get().trim();
  EXPECT_EQ(TextureCache::get().bytes(), 2 * one);
  shown->release();
  TextureCache::get().setBudget(size_t{160} << 20);
}

// Where frames keep real time the picture is encoded and written beside them: the
// frame only copies it. The file is whole or absent, a read of it waits for the
// write, and the game hears of the write between frames, never during one.
TEST_F(Preload, APictureWrittenOffTheFrameIsReadWholeAndKnownBetweenFrames) {
  for (int threads : {2, 0}) {
    SCOPED_TRACE(threads);
    setBackgroundThreads(threads);
    setOffFrameWorkInBackground(true);
    const std::string path = Files::get().writablePath() + "Glacette_Save.png";
    std::vector<uint32_t> old(64 * 64, premultiply(0, 0, 255, 255));
    ASSERT_TRUE(writePng(path, 64, 64, old.data()));
    TextureCache::get().removeAllTextures();
    runScene();
    RefPtr<RenderTarget> canvas(RenderTarget::create(64, 64));
    canvas->clear({255, 0, 0, 255});
    auto result = canvas->saveToFile("Glacette_Save.png");
    ASSERT_NE(result, nullptr);
    traceLines.clear();
    advance(1.0 / 60);
    EXPECT_FALSE(traced("file Glacette_Save.png written")) << "not in the frame that asked";
    EXPECT_EQ(result->state(), SaveResult::State::Pending);

    Texture* read = TextureCache::get().addImage(path);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->pixel(3, 3), premultiply(255, 0, 0, 255)) << "the read waited for the new picture";
    // Drawn into again: that waits for the write to be known, so the file is never torn.
    canvas->clear({0, 255, 0, 255});
    EXPECT_EQ(result->state(), SaveResult::State::Written);
    EXPECT_TRUE(traced("file Glacette_Save.png written"));
    PixelData onDisk;
    ASSERT_TRUE(readPng(path, onDisk));
    EXPECT_EQ(onDisk.pixels[0], premultiply(255, 0, 0, 255));
    setOffFrameWorkInBackground(false);
    Engine::get().reset();
  }
}

// A write beside the frames that fails logs from its own thread, and the line is
// stamped with the engine's clock while the frames go on moving it.
TEST_F(Preload, AWriteThatFailsBesideTheFramesLogsWhileTheClockMoves) {
  std::ofstream(dir / "file") << "not a folder";
  Files::get().setWritableFolder((dir / "file" / "data").string());
  setOffFrameWorkInBackground(true);
  runScene();
  // Large enough that its encoding spans many frames before the write meets the folder.
  RefPtr<RenderTarget> canvas(RenderTarget::create(2048, 2048));
  canvas->clear({255, 0, 0, 255});
  auto result = canvas->saveToFile("Glacette_Save.png");
  ASSERT_NE(result, nullptr);
  for (int frame = 0; frame < 100000 && result->state() == SaveResult::State::Pending; ++frame) advance(1.0 / 600);
  setOffFrameWorkInBackground(false);
  EXPECT_EQ(result->state(), SaveResult::State::Failed);
  size_t lines = 0;
  for (const std::string& l : traceLines) lines += l.find(" log cannot write the picture ") != std::string::npos;
  EXPECT_EQ(lines, 1u);
}

class Idle : public testing_support::EngineTest {};

// A node whose timer can be set from the test.
struct Ticker : Node {
  void tick(float) { ++ticks; }
  int ticks = 0;
};

TEST_F(Idle, TheLoopMaySleepUntilTheNextTimerAndNotWhileAnythingMoves) {
  Engine& e = Engine::get();
  Scene* scene = runScene();
  advance(1.0 / 60);
  EXPECT_GT(e.idleFor(), 1e6) << "nothing moves and nothing is due";

  auto* t = createNode<Ticker>();
  scene->addChild(t);
  t->scheduleOnce(&Ticker::tick, 2.0f);
  EXPECT_NEAR(e.idleFor(), 2.0, 1e-6);
  advance(0.5);
  EXPECT_NEAR(e.idleFor(), 1.5, 1e-3) << "the time left, not the delay";
  advance(1.5);
  EXPECT_EQ(t->ticks, 1);
  EXPECT_GT(e.idleFor(), 1e6);

  t->runAction(MoveBy::create(0.5f, {10, 0}));
  EXPECT_EQ(e.idleFor(), 0) << "an action started now takes its first step next frame";
  advance(0.6);
  EXPECT_GT(e.idleFor(), 1e6) << "the action has ended";

  t->schedule(&Ticker::tick, 0);
  advance(1.0 / 60);
  EXPECT_EQ(e.idleFor(), 0) << "an every-frame timer";
  t->unscheduleAllCallbacks();
  EXPECT_GT(e.idleFor(), 1e6);

  e.replaceScene(Scene::create());
  EXPECT_EQ(e.idleFor(), 0) << "a scene waits to be entered";
}

}  // namespace

// The page fetches its pictures while the game runs: one asked for before it has
// arrived is transparent at its real size and filled in place when it arrives;
// one named ahead is decoded once it arrives; the host is told to hold the game
// only while a picture that something shows is still on its way.
TEST_F(Preload, APictureStillOnItsWayIsHeldAtItsSizeAndFilledInWhenItArrives) {
  setBackgroundThreads(0);
  writeNoise("later.png", 23, 17, 5);
  writeNoise("ahead.png", 19, 11, 6);
  writeNoise("wrong.png", 8, 8, 7);
  writeSolid("solid.png", 23, 17, {10, 20, 30, 255});
  const std::vector<uint32_t> later = pixelsOf(TextureCache::get().addImage("later.png"));
  TextureCache::get().removeAllTextures();
  TextureCache::get().clearUndeclared();

  std::vector<std::string> onTheWay = {"later.png", "ahead.png", "wrong.png", "dropped.png", "solid.png"};
  auto key = [this](const std::string& n) { return Files::get().fullPathForFilename(n); };
  Files::get().setAwaitedLookup([&](const std::string& full, int& w, int& h) {
    for (const auto& n : onTheWay)
      if (key(n) == full) {
        w = n == "ahead.png" ? 19 : 23;  // wrong.png is not the size it was said to be
        h = n == "ahead.png" ? 11 : 17;
        return true;
      }
    return false;
  });
  auto arrive = [&](const std::string& n) {
    onTheWay.erase(std::find(onTheWay.begin(), onTheWay.end(), n));
    TextureCache::get().arrived(key(n));
  };

  TextureCache::get().preload({"ahead.png", "later.png", "solid.png"});
  runBackgroundSlice(0);
  EXPECT_FALSE(TextureCache::get().waitingForPictures()) << "named ahead is not shown yet";

  Sprite* shown = Sprite::create("later.png");
  shown->retain();
  Sprite* wrong = Sprite::create("wrong.png");
  wrong->retain();
  ASSERT_NE(shown->getTexture(), nullptr);
  EXPECT_EQ(shown->getContentSize(), Size(23, 17)) << "laid out at its real size before it arrives";
  EXPECT_EQ(shown->getTexture()->pixel(4, 4), 0u);
  EXPECT_TRUE(TextureCache::get().waitingForPictures());

  arrive("later.png");
  // Decoded a few rows a slice, the screen waiting until the last of them is in.
  EXPECT_TRUE(TextureCache::get().waitingForPictures());
  EXPECT_EQ(shown->getTexture()->pixel(4, 4), 0u);
  while (runBackgroundSlice(0)) {
  }
  EXPECT_EQ(pixelsOf(shown->getTexture()), later);
  EXPECT_FALSE(shown->getTexture()->isOpaque());
  // An opaque one is known as such once in, so it may be copied rather than blended.
  Sprite* solid = Sprite::create("solid.png");
  solid->retain();
  EXPECT_FALSE(solid->getTexture()->isOpaque()) << "nothing is opaque before it arrives";
  arrive("solid.png");
  while (runBackgroundSlice(0)) {
  }
  EXPECT_TRUE(solid->getTexture()->isOpaque());
  solid->release();
  EXPECT_TRUE(TextureCache::get().waitingForPictures()) << "wrong.png is still on its way";
  arrive("wrong.png");
  TextureCache::get().finishPreloads();
  EXPECT_EQ(wrong->getTexture()->pixel(1, 1), 0u) << "a file of another size stays empty";
  EXPECT_FALSE(TextureCache::get().waitingForPictures());

  // Named ahead, then arrived: decoded ahead, not on the spot.
  arrive("ahead.png");
  TextureCache::get().finishPreloads();
  ASSERT_NE(TextureCache::get().addImage("ahead.png"), nullptr);
  EXPECT_EQ(TextureCache::get().undeclared(), (std::vector<std::string>{"wrong.png"}));

  // One that nothing shows any more does not hold the game.
  Sprite* gone = Sprite::create("dropped.png");
  gone->retain();
  EXPECT_TRUE(TextureCache::get().waitingForPictures());
  gone->release();
  AutoreleasePool::get().drain();
  EXPECT_FALSE(TextureCache::get().waitingForPictures());

  shown->release();
  wrong->release();
  Files::get().setAwaitedLookup(nullptr);
}
