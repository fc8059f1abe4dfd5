// Labels: wrapping and cutting at the text box, alignment, colour, and the rule
// that text is laid out only when its look changes.
#include "engine/nodes/Label.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/render/Compositor.h"
#include "engine/system/Files.h"
#include "support/FolderFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

constexpr const char* kFont = "fonts/Test.ttf";
constexpr const char* kLongText = "The cream is cold and the fruit is sweet, so stir it slowly until it shines";

using testing_support::coverage;
using testing_support::inkBounds;

class LabelTest : public testing_support::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    fs::create_directories(dir / "assets/fonts");
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir / "assets" / kFont);
  }
  void TearDown() override {
    FolderTest::TearDown();
    Font::closeUnusedFonts();
  }

  // Draws the node alone into a fresh canvas of the given size.
  static Texture* compose(Node* n, int w = 400, int h = 400) {
    Texture* canvas = Texture::create(w, h);
    Compositor(canvas).drawTree(n);
    return canvas;
  }

  // The bands of rows that hold ink, top first, as (top, bottom) pixel rows: one per line of text.
  static std::vector<std::pair<int, int>> inkBands(const Texture& t) {
    std::vector<std::pair<int, int>> bands;
    bool in = false;
    for (int y = 0; y < t.height(); ++y) {
      bool ink = false;
      for (int x = 0; x < t.width() && !ink; ++x) ink = (t.pixel(x, y) >> 24) != 0;
      if (ink && !in) bands.push_back({y, y});
      if (ink) bands.back().second = y;
      in = ink;
    }
    return bands;
  }

  static void expectInside(const Rect& ink, const Rect& box) {
    EXPECT_GE(ink.minX(), std::floor(box.minX()));
    EXPECT_LE(ink.maxX(), std::ceil(box.maxX()));
    EXPECT_GE(ink.minY(), std::floor(box.minY()));
    EXPECT_LE(ink.maxY(), std::ceil(box.maxY()));
  }

};

TEST_F(LabelTest, LongTextWrapsInsideItsBoxOnSeveralLines) {
  Label* oneLine = Label::create(kLongText, kFont, 24);
  EXPECT_GT(oneLine->getContentSize().width, 600) << "without a box the text stays on one line";

  Label* l = Label::create(kLongText, kFont, 24);
  l->setDimensions(180, 300);
  l->setPosition(200, 200);
  EXPECT_EQ(l->getContentSize(), Size(180, 300)) << "the content size is the box";
  Texture* canvas = compose(l);
  Rect ink = inkBounds(*canvas);
  expectInside(ink, l->getBoundingBox());
  EXPECT_GE(inkBands(*canvas).size(), 4u) << "the text is broken into lines";
  EXPECT_GT(ink.size.width, 120) << "and the lines fill the box's width";

  // Turned and scaled, the ink still keeps to the box.
  l->setRotation(30);
  l->setScale(0.8f);
  expectInside(inkBounds(*compose(l)), l->getBoundingBox());
}

TEST_F(LabelTest, TextTallerThanItsBoxIsCutAtTheBox) {
  // A two-line box for many lines of text. The lines that remain are those the
  // alignment puts in the box: the first ones at the top, the last ones at the bottom.
  struct Case {
    TextVAlign align;
    float anchorY;  // pins the uncut text and the box at the same edge
  };
  for (Case c : {Case{TextVAlign::Top, 1}, Case{TextVAlign::Bottom, 0}, Case{TextVAlign::Center, 0.5f}}) {
    SCOPED_TRACE(static_cast<int>(c.align));
    Label* whole = Label::create(kLongText, kFont, 24, {180, 0}, TextHAlign::Left, c.align);
    Label* cut = Label::create(kLongText, kFont, 24, {180, 60}, TextHAlign::Left, c.align);
    ASSERT_GT(whole->getContentSize().height, 120) << "a zero height follows the text";
    for (Label* l : {whole, cut}) {
      l->setAnchorPoint({0, c.anchorY});
      l->setPosition(100, 200);
    }
    Texture* wholeCanvas = compose(whole);
    Texture* canvas = compose(cut);
    Rect box = cut->getBoundingBox();
    Rect ink = inkBounds(*canvas);
    ASSERT_GT(ink.size.height, 20) << "some text shows";
    expectInside(ink, box);
    if (c.align == TextVAlign::Center) continue;
    for (int y = 0; y < 400; ++y) {
      float up = 400 - y - 0.5f;
      if (up < box.minY() || up > box.maxY()) continue;
      for (int x = 0; x < 400; ++x) ASSERT_EQ(canvas->pixel(x, y), wholeCanvas->pixel(x, y)) << x << "," << y;
    }
  }
}

TEST_F(LabelTest, AlignmentMovesTheInkInsideTheBox) {
  const Rect box{50, 50, 300, 200};
  auto inkFor = [&](const std::string& text, TextHAlign h, TextVAlign v) {
    Label* l = Label::create(text, kFont, 32, {box.size.width, box.size.height}, h, v);
    l->setAnchorPoint({0, 0});
    l->setPosition(box.origin);
    return inkBounds(*compose(l));
  };
  Rect left = inkFor("Hi", TextHAlign::Left, TextVAlign::Center);
  Rect centre = inkFor("Hi", TextHAlign::Center, TextVAlign::Center);
  Rect right = inkFor("Hi", TextHAlign::Right, TextVAlign::Center);
  EXPECT_LT(left.minX() - box.minX(), 6);
  EXPECT_NEAR(centre.midX(), box.midX(), 3);
  EXPECT_LT(box.maxX() - right.maxX(), 6);
  EXPECT_NEAR(centre.midY(), box.midY(), 6);

  Rect top = inkFor("Hi", TextHAlign::Left, TextVAlign::Top);
  Rect bottom = inkFor("Hi", TextHAlign::Left, TextVAlign::Bottom);
  EXPECT_LT(box.maxY() - top.maxY(), 15) << "only the font's ascent above the letters";
  EXPECT_LT(bottom.minY() - box.minY(), 15) << "only the font's descent below them";
  EXPECT_GT(top.minY(), centre.minY() + 50);
  EXPECT_LT(bottom.minY(), centre.minY() - 50);

  // Lines of different lengths are each centred, not only the block they form.
  Label* l = Label::create("A much wider line\nnarrow", kFont, 24, {300, 200}, TextHAlign::Center, TextVAlign::Top);
  l->setAnchorPoint({0, 0});
  l->setPosition(box.origin);
  Texture* canvas = compose(l);
  auto bands = inkBands(*canvas);
  ASSERT_EQ(bands.size(), 2u);
  for (auto [topRow, bottomRow] : bands) {
    Rect line = inkBounds(
        *canvas, {0, static_cast<float>(400 - bottomRow - 1), 400, static_cast<float>(bottomRow - topRow + 1)});
    EXPECT_NEAR(line.midX(), box.midX(), 3);
  }
}

TEST_F(LabelTest, TextIsLaidOutOnlyWhenItsLookChanges) {
  Label* l = Label::create("Stir!", kFont, 40);
  int base = l->rasterCount();
  EXPECT_EQ(base, 1) << "made with everything at once, laid out once";
  Size textSize = l->getContentSize();
  EXPECT_GT(textSize.width, 0);

  Texture* canvas = Texture::create(300, 300);
  l->setPosition(150, 150);
  for (int i = 0; i < 5; ++i) Compositor(canvas).drawTree(l);
  l->setString("Stir!");
  l->setColor(Color3B::black());
  l->setOpacity(100);
  l->setPosition(120, 140);
  l->setScale(2);
  Compositor(canvas).drawTree(l);
  EXPECT_EQ(l->rasterCount(), base) << "frames, the same text, colour, opacity and placement lay out nothing";

  l->setString("Stir again!");
  EXPECT_EQ(l->rasterCount(), base + 1);
  EXPECT_GT(l->getContentSize().width, textSize.width) << "without a box the size follows the text at once";

  // With a full box, a burst of changes costs one layout, at the next frame.
  l->setDimensions(200, 100);
  l->setHorizontalAlignment(TextHAlign::Right);
  l->setVerticalAlignment(TextVAlign::Bottom);
  l->setString("Whisk");
  EXPECT_EQ(l->getContentSize(), Size(200, 100));
  Compositor(canvas).drawTree(l);
  Compositor(canvas).drawTree(l);
  EXPECT_EQ(l->rasterCount(), base + 2);
  l->setFont(kFont, 40);
  l->setDimensions(200, 100);
  Compositor(canvas).drawTree(l);
  EXPECT_EQ(l->rasterCount(), base + 2) << "setting what is already there changes nothing";
  l->setFont(kFont, 30);
  Compositor(canvas).drawTree(l);
  EXPECT_EQ(l->rasterCount(), base + 3);
}

TEST_F(LabelTest, ColourTintsTheGlyphsAndFontsAreShared) {
  size_t fontsBefore = Font::cachedFonts();
  Label* a = Label::create("Mango", kFont, 40);
  Label* b = Label::create("Kiwi", kFont, 40);
  EXPECT_EQ(Font::cachedFonts(), fontsBefore + 1) << "one open font per file and size";
  EXPECT_EQ(Font::open(Files::get().fullPathForFilename(kFont), 40),
            Font::open(Files::get().fullPathForFilename(kFont), 40));
  (void)b;

  a->setPosition(150, 150);
  a->setColor({255, 0, 0});
  Texture* canvas = compose(a, 300, 300);
  uint32_t darkest = 0;
  for (int i = 0; i < 300 * 300; ++i)
    if ((canvas->pixels()[i] >> 24) == 255) darkest = canvas->pixels()[i];
  EXPECT_EQ(darkest, 0xffff0000u) << "solid ink is exactly the label's colour";
  for (int i = 0; i < 300 * 300; ++i) {
    uint32_t p = canvas->pixels()[i];
    ASSERT_LE((p >> 16) & 0xff, p >> 24) << "pixels stay premultiplied";
    ASSERT_EQ(p & 0xffff, 0u) << "no green or blue in red text";
  }

  Font::closeUnusedFonts();
  EXPECT_EQ(Font::cachedFonts(), fontsBefore + 1) << "labels keep their font open";
  AutoreleasePool::get().drain();
  Font::closeUnusedFonts();
  EXPECT_EQ(Font::cachedFonts(), fontsBefore) << "and close it once they are gone";
}

TEST_F(LabelTest, MissingOrBrokenFontsAndEmptyTextDrawNothing) {
  {
    std::ofstream(dir / "assets/fonts/empty.ttf");
    std::ofstream junk(dir / "assets/fonts/junk.ttf", std::ios::binary);
    for (int i = 0; i < 5000; ++i) junk.put(static_cast<char>((i * 7919) & 0xff));
  }
  for (const char* font : {"fonts/missing.ttf", "fonts/empty.ttf", "fonts/junk.ttf", "../outside.ttf", ""}) {
    SCOPED_TRACE(font);
    logLines.clear();
    Label* l = Label::create("Hello", font, 40);
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->hasFont());
    EXPECT_EQ(logLines.size(), 1u) << "one log line";
    l->setPosition(150, 150);
    l->setString("Still nothing");
    l->setDimensions(100, 50);
    EXPECT_EQ(coverage(*compose(l, 300, 300)), 0);
    EXPECT_EQ(l->getContentSize(), Size(100, 50)) << "a box keeps its size even without text";
  }

  for (const char* text : {"", "\n\n"}) {
    logLines.clear();
    Label* l = Label::create(text, kFont, 40);
    l->setPosition(150, 150);
    EXPECT_EQ(coverage(*compose(l, 300, 300)), 0);
    EXPECT_EQ(l->getContentSize().width, 0);
    EXPECT_TRUE(logLines.empty()) << "empty text is not a fault";
  }
}

}  // namespace
