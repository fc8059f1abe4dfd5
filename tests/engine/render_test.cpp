/*
 * Draws sprites, textures and render targets onto small canvases and checks the pixels, and sends
 * pictures through PNG files and back. The first group writes its images into a test folder, loads
 * them by name through the shared texture cache and compares the result with numbers worked out by
 * hand. The second builds pixels in memory and holds them against libpng, pixman or a second
 * drawing that should come out the same. Node positions count upwards from the bottom edge while
 * pixel() counts rows from the top, so expected places are flipped between the two. The texture
 * cache and the captured log lines carry over from step to step inside a test, so they are emptied
 * before a file is rewritten or lines are counted.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstring>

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
#include "support/FolderFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using testing_support::coverage;
using testing_support::inkBounds;

class Render : public testing_support::FolderTest {
 protected:
  // Takes a height counted from the bottom and turns it into a row counted from the top: on a
  // canvas 300 high, yUp 205 reads row 94. Alpha is the top byte of the 32-bit pixel.
  static int alphaAt(const Texture& t, int x, int yUp) { return static_cast<int>(t.pixel(x, t.height() - 1 - yUp) >> 24); }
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
    // The box is rounded outwards because a turned edge can cover part of a pixel, and that pixel
    // counts as ink although the box ends inside it.
    EXPECT_GE(ink.minX(), std::floor(box.minX()));
    EXPECT_LE(ink.maxX(), std::ceil(box.maxX()));
    EXPECT_GE(ink.minY(), std::floor(box.minY()));
    EXPECT_LE(ink.maxY(), std::ceil(box.maxY()));
    // The four limits above would also accept a speck somewhere inside the box, so the inked area
    // must reach a fair share of it.
    EXPECT_GT(ink.size.width * ink.size.height, box.size.width * box.size.height * 0.3f) << "and fills it";
  }
  // Turned by 90 degrees clockwise, the bar stands upright.
  Texture* canvas = Texture::create(300, 300);
  Sprite* s = Sprite::create("bar.png");
  s->setPosition(150, 150);
  s->setRotation(90);
  Compositor(canvas).drawTree(s);
  // The bar is 120 by 40 and centred on (150, 150), so upright it covers x 130 to 170 and y 90 to
  // 210. The first point lies inside that; the second would be inked only if the bar were still
  // lying flat.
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
  // Centred on (50, 50), the square fills x and y from 25 to 75 exactly, so no edge pixel is
  // partly covered and the sum of alpha can be compared without a tolerance.
  EXPECT_EQ(coverage(*full), 50L * 50 * 255);
  // The expected share is 128/255, about 0.502; the tolerance leaves room for rounding in each
  // pixel.
  EXPECT_NEAR(static_cast<double>(coverage(*half)) / coverage(*full), 128.0 / 255, 0.005);

  Texture* none = Texture::create(100, 100);
  s->setVisible(false);
  Compositor(none).drawTree(s);
  // Shown again before the scale goes to zero, otherwise the second draw would leave the canvas
  // blank because the sprite is hidden and would prove nothing about the scale.
  s->setVisible(true);
  s->setScale(0);
  Compositor(none).drawTree(s);
  EXPECT_EQ(coverage(*none), 0);
}

TEST_F(Render, ATransformThatIsNotANumberOrEnormousDrawsNothing) {
  writeSolid("square.png", 8, 8, {10, 200, 10, 255});
  Texture* square = TextureCache::get().addImage("square.png");
  ASSERT_NE(square, nullptr);
  const double nan = std::nan(""), inf = HUGE_VAL;
  const struct {
    const char* name;
    // The first four numbers hold scale and turn, the last two the place. Bad values are put in
    // each of these roles, both with and without a turn, since straight and turned pictures may be
    // drawn in different ways.
    Affine m;
  } cases[] = {
      {"NaN scale", {nan, 0, 0, 1, 10, 10}},
      {"NaN turn", {0.7, nan, -0.7, 0.7, 10, 10}},
      {"infinite place", {1, 0, 0, 1, inf, 10}},
      {"NaN place, turned", {0.7, 0.7, -0.7, 0.7, 10, nan}},
      {"enormous scale", {1e30, 0, 0, 1e30, 0, 0}},
      {"enormous turn", {1e20, 1e20, -1e20, 1e20, 0, 0}},
      {"enormous place", {0.7, 0.7, -0.7, 0.7, -1e15, 1e15}},
  };
  for (const auto& c : cases) {
    Texture* canvas = Texture::create(64, 64);
    // drawTexture is called directly with the matrix, so these values reach the compositor without
    // passing through a sprite's position, scale or rotation.
    Compositor(canvas).drawTexture(*square, c.m);
    EXPECT_EQ(coverage(*canvas), 0) << c.name;
  }
  // Blank canvases alone would also come from a compositor that never draws, so an ordinary turn
  // must leave ink.
  Texture* canvas = Texture::create(64, 64);
  Compositor(canvas).drawTexture(*square, {0.7, 0.7, -0.7, 0.7, 30, 30});
  EXPECT_GT(coverage(*canvas), 0) << "a sane turn still draws";
}

TEST_F(Render, APictureShrunkHardFarFromTheOriginLandsWhereItShould) {
  // Shrunk 50 times across and drawn 900 pixels out: undone, its place is 45000 picture
  // pixels away, past what pixman's fixed-point transform can hold.
  writeSolid("long.png", 4096, 16, {10, 200, 10, 255});
  Texture* long_ = TextureCache::get().addImage("long.png");
  ASSERT_NE(long_, nullptr);
  Texture* canvas = Texture::create(1024, 64);
  // 4096 pixels at a scale of 0.02 are 81.92 wide, so the ink should run from 900 to about 982.
  // The height is not scaled: 16 rows starting at 20 end at 36.
  Compositor(canvas).drawTexture(*long_, {0.02, 0, 0, 1, 900, 20});
  Rect ink = inkBounds(*canvas);
  EXPECT_NEAR(ink.minX(), 900, 1.5);
  EXPECT_NEAR(ink.maxX(), 900 + 4096 * 0.02, 1.5);
  EXPECT_NEAR(ink.minY(), 20, 1.5);
  EXPECT_NEAR(ink.maxY(), 36, 1.5);
}

TEST_F(Render, ChildrenDrawInZOrderAndNegativeZBeforeTheParent) {
  writeSolid("red.png", 20, 20, {255, 0, 0, 255});
  writeSolid("blue.png", 20, 20, {0, 0, 255, 255});
  Texture* canvas = Texture::create(40, 40);
  Sprite* parent = Sprite::create("red.png");
  parent->setPosition(20, 20);
  Sprite* behind = Sprite::create("blue.png");
  // A child's position is measured from its parent's lower left corner. The parent covers 10 to 30
  // both ways, so (10, 10) inside it is (20, 20) on the canvas and the two squares lie exactly on
  // top of each other; the colour seen is that of the one drawn last.
  behind->setPosition(10, 10);
  parent->addChild(behind, -1);
  Compositor(canvas).drawTree(parent);
  // The mask drops alpha and leaves red, green and blue from the high byte to the low.
  EXPECT_EQ(canvas->pixel(20, 20) & 0xffffff, 0xff0000u) << "a negative z-order child is covered by its parent";
  behind->setLocalZOrder(1);
  // The canvas is not cleared between the draws. That does no harm here, because both squares are
  // opaque and the second drawing covers the first completely.
  Compositor(canvas).drawTree(parent);
  EXPECT_EQ(canvas->pixel(20, 20) & 0xffffff, 0x0000ffu);
}

// A look-only nudge moves what the screen shows of a node and its children, and
// nothing else: not its box, not what a render target draws of it.
TEST_F(Render, ALookNudgeMovesTheScreenPictureButNeitherTheBoxNorAPicture) {
  writeSolid("bar.png", 20, 10, {0, 200, 0, 255});
  Sprite* s = Sprite::create("bar.png");
  RefPtr<Sprite> keep(s);
  s->setPosition(50, 50);
  Sprite* child = Sprite::create("bar.png");
  child->setPosition(10, 30);
  s->addChild(child);
  // Taken before the nudge is set, so that the comparison below shows the nudge left it alone.
  Rect box = s->getBoundingBox();
  s->setLookNudge(Affine::translation(17, -9));
  EXPECT_EQ(s->getBoundingBox().origin, box.origin);
  EXPECT_EQ(s->getPosition(), Vec2(50, 50));

  Texture* screen = Texture::create(100, 100);
  Compositor(screen).drawTree(s);
  Rect seen = inkBounds(*screen);
  // Without the nudge the bar covers x 40 to 60 and y 45 to 55, so a shift of (17, -9) puts its
  // lower left corner at (57, 36).
  EXPECT_NEAR(seen.minX(), 40 + 17, 1);
  EXPECT_NEAR(seen.minY(), 45 - 9, 1);
  // The child sits at (10, 30) from the parent's corner, which is (50, 75) on the canvas, and its
  // top is at 80. That is 45 + 10 + 25, and 71 once moved down by 9.
  EXPECT_NEAR(seen.maxY(), 45 - 9 + 10 + 25, 1) << "the child moves with it";

  RenderTarget* picture = RenderTarget::create(100, 100);
  RefPtr<RenderTarget> keepPicture(picture);
  picture->begin();
  picture->render(s);
  picture->end();
  picture->render(s);  // and outside begin/end
  Rect kept = inkBounds(*picture->getTexture());
  EXPECT_NEAR(kept.minX(), 40, 1);
  // The nudge points down, so a nudged draw would pull the lowest ink from 45 to 36 even if ink
  // from the other draw lay beside it. The left edge alone would not show that, as it stays at 40
  // as long as one draw is right.
  EXPECT_NEAR(kept.minY(), 45, 1);

  s->clearLookNudge();
  Texture* after = Texture::create(100, 100);
  Compositor(after).drawTree(s);
  EXPECT_NEAR(inkBounds(*after).minX(), 40, 1);
}

// An answer the game gives on the screen (a flash, a hint) is never part of a
// picture taken of it: a render target leaves it out, with all it holds.
TEST_F(Render, ANodeKeptOutOfPicturesShowsOnTheScreenOnly) {
  writeSolid("red.png", 20, 20, {255, 0, 0, 255});
  writeSolid("blue.png", 20, 20, {0, 0, 255, 255});
  Sprite* dessert = Sprite::create("red.png");
  dessert->setPosition(20, 20);
  Sprite* flash = Sprite::create("blue.png");
  flash->setPosition(10, 10);
  Sprite* onFlash = Sprite::create("blue.png");
  // Measured from the flash's corner at (10, 10), this centre is (20, 40) on the canvas, so the
  // square covers y 30 to 50 and reaches the top row. The dessert ends at 30, which makes the top
  // row a place where only this grandchild can leave ink.
  onFlash->setPosition(10, 30);
  flash->addChild(onFlash);
  dessert->addChild(flash, 1);
  flash->setKeptOutOfPictures(true);

  Texture* screen = Texture::create(40, 40);
  Compositor(screen).drawTree(dessert);
  EXPECT_EQ(screen->pixel(20, 20) & 0xffffff, 0x0000ffu) << "on the screen";
  EXPECT_EQ(screen->pixel(20, 0) & 0xffffff, 0x0000ffu) << "and what it holds";

  // render() works both inside a begin and end pair and by itself, and the flash has to be left
  // out either way.
  for (bool withinBegin : {true, false}) {
    SCOPED_TRACE(withinBegin ? "between begin and end" : "drawn on its own");
    RenderTarget* picture = RenderTarget::create(40, 40);
    if (withinBegin) picture->begin();
    picture->render(dessert);
    if (withinBegin) picture->end();
    const Texture& t = *picture->getTexture();
    EXPECT_EQ(t.pixel(20, 20) & 0xffffff, 0xff0000u) << "the picture has the dessert under it";
    // Row 0 is the top row, where the child of the flash showed on the screen. Only the flash
    // itself was marked, so this checks that its children are left out with it.
    EXPECT_EQ(t.pixel(20, 0) >> 24, 0u) << "nor what it holds";
  }
}

TEST_F(Render, TheEraseBlendLeavesOneMinusBrushAlphaOfTheCanvas) {
  const uint8_t brushAlphas[] = {255, 128, 64, 0};
  for (uint8_t a : brushAlphas) {
    SCOPED_TRACE(static_cast<int>(a));
    writeSolid("brush.png", 10, 10, {0, 0, 0, a});
    // Each round rewrites brush.png under the same name. With the entry still cached, later rounds
    // would draw with the first round's alpha.
    TextureCache::get().removeAllTextures();
    RenderTarget* canvas = RenderTarget::create(20, 20);
    canvas->clear({40, 120, 200, 255});
    Sprite* brush = Sprite::create("brush.png");
    brush->setBlendMode(BlendMode::Erase);
    // The brush covers 5 to 15 both ways, so (10, 10) is erased and (1, 1) must keep the colour it
    // was cleared to.
    brush->setPosition(10, 10);
    canvas->begin();
    canvas->render(brush);
    canvas->end();
    const Texture& t = *canvas->getTexture();
    uint32_t inside = t.pixel(10, 10), outside = t.pixel(1, 1);
    EXPECT_EQ(outside, premultiply(40, 120, 200, 255));
    // Colours are stored premultiplied, so erasing shrinks colour and alpha by the same factor.
    // For a brush alpha of 128 the factor is about 0.498: alpha 255 becomes about 127, red 40
    // about 20 and blue 200 about 100.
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
  // Shown again before the pixels are read, so the checks also prove that the picture was settled
  // during the capture and does not follow the node afterwards.
  hidden->setVisible(true);
  EXPECT_EQ(alphaAt(*rt->getTexture(), 48, 30), 0) << "a node hidden while captured is absent";
  EXPECT_EQ(alphaAt(*rt->getTexture(), 60, 45), 0) << "uncovered pixels stay fully transparent";
  EXPECT_EQ(alphaAt(*rt->getTexture(), 20, 20), 200);

  // A true result means only that the save was accepted. The file appears when the next frame is
  // drawn, so the picture has to stay alive until then.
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
  // Exact equality is asked for although the file holds plain colours and the canvas premultiplied
  // ones: the conversion there and back must not shift a single channel.
  for (size_t i = 0; i < back.pixels.size(); ++i)
    ASSERT_EQ(back.pixels[i], rt->getTexture()->pixels()[i]) << "pixel " << i;

  // Names that lead into another folder, whether above or below the writable one, are refused at
  // once with false.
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
  // One entry for each file shown so far: changing the image adds b.png and leaves a.png in the
  // cache.
  EXPECT_EQ(TextureCache::get().size(), 2u);
  EXPECT_EQ(Sprite::create("a.png")->getTexture(), TextureCache::get().addImage("a.png")) << "read once";

  // A file rewritten on disk is read afresh once its cache entry is gone.
  writeSolid("a.png", 5, 5, {0, 0, 255, 255});
  TextureCache::get().removeAllTextures();
  // This call and the next meet a cache that has just been emptied, and must cope with having
  // nothing to remove.
  TextureCache::get().removeUnusedTextures();
  TextureCache::get().removeTextureForKey("a.png");
  EXPECT_EQ(Sprite::create("a.png")->getContentSize(), Size(5, 5));
}

TEST_F(Render, BadPicturesGiveEmptySpritesAndALogLine) {
  std::vector<char> good;
  writeSolid("good.png", 8, 8, {1, 2, 3, 255});
  {
    // The inner block closes the stream before the other files are written.
    std::ifstream in(dir / "assets" / "good.png", std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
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
    // Cleared for each name, so the count below belongs to this load alone.
    logLines.clear();
    Sprite* s = Sprite::create(name);
    ASSERT_NE(s, nullptr);
    // A failed load still gives a usable sprite, with no texture and no size, so callers need not
    // test for null before placing or drawing it.
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    EXPECT_EQ(logLines.size(), 1u);
    Texture* canvas = Texture::create(10, 10);
    Compositor(canvas).drawTree(s);  // draws nothing, harmlessly
  }
  // The loop above has already named this file once, which is why two further loads are expected
  // to log nothing at all.
  logLines.clear();
  Sprite::create("missing.png");
  Sprite::create("missing.png");
  EXPECT_TRUE(logLines.empty()) << "a missing picture is named once, not at every load";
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
  // Random colours barely compress, so 65536 pixels need far more than the 4096 bytes allowed
  // below and the write is sure to run into the limit. Full alpha keeps each value a valid
  // premultiplied colour.
  for (uint32_t& p : noise) p = rng() | 0xff000000u;
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Going past the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
  // lets the write fail with an error that writePng can report.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
  // soft one again afterwards.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  logLines.clear();
  // The result is kept and checked later, so that the limit and the signal handler are back in
  // place before any expectation can fail and print.
  bool written = writePng(path, 256, 256, noise.data());
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  EXPECT_EQ(logLines.size(), 1u);
  EXPECT_EQ(fs::file_size(path), before);
  PixelData kept;
  ASSERT_TRUE(readPng(path, kept));
  EXPECT_EQ(kept.pixels[0], premultiply(255, 0, 0, 255)) << "the old picture is whole";
  // Only the finished picture may be in the folder, so a partly written temporary file would be
  // found here whatever its name.
  for (auto& entry : fs::directory_iterator(dir / "data"))
    EXPECT_EQ(entry.path().filename(), "Image_Save.png") << "no half file is left behind";
}

TEST_F(Render, APlantedLinkIsNeverWrittenThrough) {
  const fs::path victim = dir / "victim.txt";
  std::ofstream(victim) << "precious";
  const fs::path data = dir / "data";
  const std::string path = (data / "Image_Save.png").string();
  // Links at the old temporary name and at the target itself, both aimed at the victim.
  fs::create_symlink(victim, path + ".part-" + std::to_string(::getpid()));
  // The victim lies outside the data folder, so the two links are all that folder holds before the
  // write. Afterwards it should hold two names again, with a real picture in place of this link.
  fs::create_symlink(victim, path);
  std::vector<uint32_t> red(16 * 16, premultiply(255, 0, 0, 255));
  ASSERT_TRUE(writePng(path, 16, 16, red.data()));
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
  EXPECT_FALSE(fs::is_symlink(path)) << "the link itself is replaced";
  PixelData back;
  ASSERT_TRUE(readPng(path, back));
  EXPECT_EQ(back.pixels[0], red[0]);
  // Nothing but the two names: no temporary file left beside them.
  EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 2);
}

}  // namespace

#include <pixman.h>
#include <png.h>

namespace {

// Adds nothing to its base; it gives the comparisons with other libraries and second drawings a
// group name of their own.
class Reference : public testing_support::EngineTest {};

TEST_F(Reference, OurPicturesAreStandardPngFiles) {
  std::mt19937 rng(11);
  const int w = 300, h = 217;  // rows that do not split evenly into bands
  auto noise = [&] {
    // About one pixel in four is fully clear, the rest have random alpha, so the noise exercises
    // the case where no colour can be recovered.
    uint8_t a = static_cast<uint8_t>(rng() % 4 == 0 ? 0 : rng());
    return premultiply(static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), a);
  };
  // What pictures are made of: flat and shaded areas, clear ones, short repeats,
  // rows that repeat the one above, beside noise; and noise alone.
  std::vector<uint32_t> drawn(static_cast<size_t>(w) * h), px(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t& p = drawn[static_cast<size_t>(y) * w + x];
      // Rows 4, 9, 14 and so on copy the row above. The first of them is row 4, so there is always
      // a row above to copy.
      if (y % 5 == 4)
        p = drawn[static_cast<size_t>(y - 1) * w + x];
      else if (x < 100)
        p = premultiply(static_cast<uint8_t>(y), 40, 200, 255);
      else if (x < 150)
        p = 0;
      else if (x < 200)
        p = (x / 3) % 2 ? premultiply(250, 10, 10, 128) : premultiply(10, 250, 10, 255);
      else
        p = noise();
    }
  for (auto& p : px) p = noise();
  // The process id in the name keeps test processes running at the same time from writing to each
  // other's file.
  std::string path = (fs::temp_directory_path() / ("glacette-std-" + std::to_string(::getpid()) + ".png")).string();
  for (const auto* picture : {&drawn, &px}) {
    ASSERT_TRUE(writePng(path, w, h, picture->data()));
    png_image image;
    // libpng's simplified reader wants the structure zeroed and its version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
    // This format holds plain colours, not premultiplied ones, which is why the pixels are
    // converted back before they are compared.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgba.data(), w * 4, nullptr)) << image.message;
    for (size_t i = 0; i < picture->size(); ++i) {
      Color4B c = unpremultiply((*picture)[i]);
      ASSERT_EQ(rgba[i * 4 + 3], c.a) << i;
      // A fully clear pixel has lost its colour through premultiplying, so only its alpha can be
      // compared.
      if (c.a) {
        ASSERT_EQ(rgba[i * 4 + 0], c.r) << i;
        ASSERT_EQ(rgba[i * 4 + 1], c.g) << i;
        ASSERT_EQ(rgba[i * 4 + 2], c.b) << i;
      }
    }
    // And we read back what we wrote, premultiplied again.
    PixelData back;
    ASSERT_TRUE(readPng(path, back));
    for (size_t i = 0; i < picture->size(); ++i) {
      Color4B c = unpremultiply((*picture)[i]);
      // The expected value makes the same trip through plain colour as the file does, so rounding
      // on the way counts equally on both sides.
      ASSERT_EQ(back.pixels[i], premultiply(c.r, c.g, c.b, c.a)) << i;
    }
  }
  PixelData back;
  // A damaged byte inside the compressed data is caught, not shown as noise.
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(200);
  f.put('\x55');
  f.close();
  logLines.clear();
  EXPECT_FALSE(readPng(path, back));
  EXPECT_EQ(logLines.size(), 1u);
  fs::remove(path);
}

TEST_F(Reference, TurnedPicturesMatchPixmansBilinearFilter) {
  std::mt19937 rng(2);
  const int tw = 64, th = 48;
  std::vector<uint32_t> px(tw * th);
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x)
      px[y * tw + x] = premultiply(static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 5),
                                   static_cast<uint8_t>(rng()), static_cast<uint8_t>((x + y) % 7 == 0 ? 90 : 255));
  // And one clear but for a round middle and a dot near a corner: turned, only the box
  // of the disc its colour lies in is drawn, which must hold every pixel it colours.
  std::vector<uint32_t> sparse(tw * th, 0);
  for (int y = 0; y < th; ++y)
    for (int x = 0; x < tw; ++x)
      if (std::hypot(x + 0.5 - tw / 2.0, y + 0.5 - th / 2.0) < 15 || (x >= 4 && x < 6 && y >= 3 && y < 5))
        sparse[y * tw + x] = px[y * tw + x] | 0xff000000u;
  // Each blend is paired with its Porter-Duff counterpart. For Erase that is OUT_REVERSE, which
  // multiplies the canvas by one minus the picture's alpha and adds no colour.
  const std::pair<BlendMode, pixman_op_t> modes[] = {
      {BlendMode::Normal, PIXMAN_OP_OVER}, {BlendMode::Additive, PIXMAN_OP_ADD}, {BlendMode::Erase, PIXMAN_OP_OUT_REVERSE}};
  for (const auto* pixels : {&px, &sparse})
  for (auto [mode, op] : modes)
  for (float angle : {17.f, 90.f, -133.f}) {
    Texture* tex = Texture::createWithPixels(tw, th, *pixels);
    for (uint8_t opacity : {uint8_t(255), uint8_t(140)}) {
      SCOPED_TRACE(std::to_string(angle) + " / " + std::to_string(opacity) + " / " + std::to_string(int(mode)) +
                   (pixels == &sparse ? " / a disc and a dot" : ""));
      Texture* ours = Texture::create(128, 128);
      ours->clear({30, 60, 90, 255});
      Sprite* s = Sprite::createWithTexture(tex);
      // A place between whole pixels makes the filter mix neighbouring texels even at a turn of 90
      // degrees.
      s->setPosition(61.3f, 66.8f);
      s->setRotation(angle);
      s->setScale(1.3f, 0.9f);
      s->setOpacity(opacity);
      s->setBlendMode(mode);
      Compositor(ours).drawTree(s);

      // The same draw through pixman's own affine path.
      Texture* ref = Texture::create(128, 128);
      ref->clear({30, 60, 90, 255});
      // Read from right to left: the first flip turns picture rows, counted from the top, into the
      // sprite's upward heights, the sprite's own transform places it, and the last flip turns the
      // result into rows of a canvas 128 high.
      Affine m = Affine{1, 0, 0, -1, 0, 128} * s->nodeToParentTransform() * Affine{1, 0, 0, -1, 0, double(th)};
      // pixman asks for each canvas pixel where it comes from in the picture, which is the
      // opposite direction to m.
      Affine inv = m.inverse();
      pixman_transform_t t;
      pixman_transform_init_identity(&t);
      // The rows are filled as a, c, tx and b, d, ty. The third row keeps the identity values set
      // above.
      t.matrix[0][0] = pixman_double_to_fixed(inv.a);
      t.matrix[0][1] = pixman_double_to_fixed(inv.c);
      t.matrix[0][2] = pixman_double_to_fixed(inv.tx);
      t.matrix[1][0] = pixman_double_to_fixed(inv.b);
      t.matrix[1][1] = pixman_double_to_fixed(inv.d);
      t.matrix[1][2] = pixman_double_to_fixed(inv.ty);
      pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, tw, th, tex->pixels(), tw * 4);
      pixman_image_set_transform(src, &t);
      pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
      // pixman colours have 16 bits a channel. Multiplying by 257 stretches the range exactly: 255
      // becomes 65535 and 140 becomes 35980.
      pixman_color_t alpha{0, 0, 0, static_cast<uint16_t>(opacity * 257)};
      pixman_image_t* mask = pixman_image_create_solid_fill(&alpha);
      pixman_image_composite32(op, src, mask, ref->image(), 0, 0, 0, 0, 0, 0, 128, 128);
      pixman_image_unref(mask);
      pixman_image_unref(src);

      int worst = 0, seeThrough = 0;
      for (int i = 0; i < 128 * 128; ++i) seeThrough += (ours->pixels()[i] >> 24) != 255;
      // Erase is left out because lowering the alpha of the canvas is its purpose.
      if (mode != BlendMode::Erase) {
        EXPECT_EQ(seeThrough, 0) << "a picture blended over an opaque one leaves it opaque";
      }
      for (int i = 0; i < 128 * 128; ++i)
        for (int shift = 0; shift < 32; shift += 8)
          worst = std::max(worst, std::abs(int((ours->pixels()[i] >> shift) & 0xff) - int((ref->pixels()[i] >> shift) & 0xff)));
      // Both filters weigh with 7 bits; they round in different places.
      EXPECT_LE(worst, 5) << "largest channel difference from the reference";
    }
  }
}

}  // namespace

namespace {

// One pixel stretched over a box of whole pixels is drawn as a fill: it must come
// out as the same colour sampled from a larger picture, in every mode, tint and fade.
TEST_F(Reference, OnePixelStretchedOverWholePixelsIsTheSameColourSampled) {
  std::vector<uint32_t> noise(64 * 48);
  // One background pixel in three has alpha 90, so the blends are compared over partly clear
  // pixels as well as opaque ones.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = premultiply(i * 37 & 0xff, i * 91 & 0xff, i * 13 & 0xff, i % 3 ? 255 : 90);
  const struct {
    uint32_t texel;
    uint8_t opacity;
    Color3B tint;
    BlendMode mode;
  } cases[] = {
      {0xffffffffu, 255, Color3B::white(), BlendMode::Normal},     {0xffffffffu, 200, Color3B::white(), BlendMode::Normal},
      {premultiply(250, 40, 90, 128), 77, {200, 100, 50}, BlendMode::Normal},
      {premultiply(10, 200, 90, 255), 1, Color3B::white(), BlendMode::Normal},
      {premultiply(90, 90, 250, 200), 150, Color3B::white(), BlendMode::Additive},
      {premultiply(90, 90, 250, 200), 255, {30, 60, 90}, BlendMode::Erase},
  };
  for (const auto& c : cases) {
    Texture* fast = Texture::createWithPixels(64, 48, noise);
    Texture* sampled = Texture::createWithPixels(64, 48, noise);
    Sprite* one = Sprite::createWithTexture(Texture::createWithPixels(1, 1, {c.texel}));
    Sprite* four = Sprite::createWithTexture(Texture::createWithPixels(2, 2, std::vector<uint32_t>(4, c.texel)));
    for (Sprite* s : {one, four}) {
      s->setAnchorPoint({0, 0});
      s->setPosition(7, 5);
      s->setOpacity(c.opacity);
      s->setColor(c.tint);
      s->setBlendMode(c.mode);
    }
    // Both sprites end up 40 by 30 with their corner on (7, 5): one pixel times 40 and 30, or two
    // pixels times 20 and 15. All edges fall on whole pixels, so the results must be equal bit for
    // bit.
    one->setScale(40, 30);
    four->setScale(20, 15);
    Compositor(fast).drawTree(one);
    Compositor(sampled).drawTree(four);
    EXPECT_TRUE(std::equal(fast->pixels(), fast->pixels() + 64 * 48, sampled->pixels()))
        << "texel " << std::hex << c.texel << std::dec << ", opacity " << int(c.opacity) << ", mode " << int(c.mode);
  }
}

// The tinted pixels are kept between draws: a change of the pixels or of the colour
// must show at once, and a scaled draw must not leave its transform to the next.
TEST_F(Reference, ATintedPictureFollowsItsPixelsAndItsColour) {
  const int tw = 16, th = 16;
  auto fill = [](std::vector<uint32_t>& v, int seed) {
    for (size_t i = 0; i < v.size(); ++i) v[i] = premultiply(static_cast<uint8_t>(i * 7 + seed), 200, 90, i % 2 ? 255 : 128);
  };
  auto tintedCopy = [](const std::vector<uint32_t>& v, Color3B t) {
    std::vector<uint32_t> out(v.size());
    for (size_t i = 0; i < v.size(); ++i) out[i] = tintTexel(v[i], t);
    return out;
  };
  std::vector<uint32_t> px(tw * th);
  fill(px, 0);
  Texture* tex = Texture::createWithPixels(tw, th, px);
  Sprite* a = Sprite::createWithTexture(tex);
  a->setAnchorPoint({0, 0});
  const struct {
    const char* change;
    Color3B tint;
    // A seed of 0 leaves the pixels as they are. The steps build on each other: the second changes
    // only the colour and the third only the pixels, so each one shows whether stale tinted pixels
    // are reused.
    int seed;
  } steps[] = {{"first tint", {200, 100, 50}, 0}, {"another colour", {10, 250, 120}, 0}, {"new pixels", {10, 250, 120}, 99}};
  for (const auto& step : steps) {
    if (step.seed) {
      fill(px, step.seed);
      std::copy(px.begin(), px.end(), tex->pixels());
      // The new values were written straight into the texture's memory, so this call is what tells
      // the texture that anything made from the old ones is out of date.
      tex->pixelsChanged();
    }
    a->setColor(step.tint);
    a->setScale(2.5f);
    Compositor(Texture::create(64, 64)).drawTree(a);  // a scaled draw first
    a->setScale(1);
    Texture* ours = Texture::create(32, 32);
    Texture* expected = Texture::create(32, 32);
    Compositor(ours).drawTree(a);
    // The expected picture is tinted beforehand, pixel by pixel, and drawn with no tint of its
    // own, so it owes nothing to tinted pixels kept from earlier draws.
    Sprite* b = Sprite::createWithTexture(Texture::createWithPixels(tw, th, tintedCopy(px, step.tint)));
    b->setAnchorPoint({0, 0});
    Compositor(expected).drawTree(b);
    EXPECT_TRUE(std::equal(ours->pixels(), ours->pixels() + 32 * 32, expected->pixels())) << step.change;
  }
}

TEST_F(Reference, ATintedTurnedPictureIsThePictureTintedThenTurned) {
  const int tw = 40, th = 40;
  std::vector<uint32_t> px(tw * th), tintedPx(tw * th);
  const Color3B tint{200, 100, 50};
  for (int i = 0; i < tw * th; ++i) {
    uint8_t a = static_cast<uint8_t>(i % 3 ? 255 : 120);
    px[i] = premultiply(250, static_cast<uint8_t>(i % 256), 90, a);
    Color4B c = unpremultiply(px[i]);
    // Tinting works on the plain colour, then alpha is applied again. A red of 250 under a tint of
    // 200 gives 250 * 200 / 255, cut down to 196.
    tintedPx[i] = premultiply(static_cast<uint8_t>(c.r * tint.r / 255), static_cast<uint8_t>(c.g * tint.g / 255),
                              static_cast<uint8_t>(c.b * tint.b / 255), c.a);
  }
  Texture* canvasA = Texture::create(80, 80);
  Texture* canvasB = Texture::create(80, 80);
  Sprite* a = Sprite::createWithTexture(Texture::createWithPixels(tw, th, px));
  Sprite* b = Sprite::createWithTexture(Texture::createWithPixels(tw, th, tintedPx));
  for (Sprite* s : {a, b}) {
    s->setPosition(40, 40);
    s->setRotation(33);
    s->setOpacity(200);
  }
  a->setColor(tint);
  Compositor(canvasA).drawTree(a);
  Compositor(canvasB).drawTree(b);
  int worst = 0;
  for (int i = 0; i < 80 * 80; ++i)
    for (int shift = 0; shift < 32; shift += 8)
      worst = std::max(worst, std::abs(int((canvasA->pixels()[i] >> shift) & 0xff) - int((canvasB->pixels()[i] >> shift) & 0xff)));
  // The two ways round at different stages, before or after the turn, so the channels may differ
  // slightly; a wrong tint would differ by far more than 3.
  EXPECT_LE(worst, 3);
}

}  // namespace
