#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "app/GameState.h"
#include "engine/render/Png.h"
#include "engine/render/Texture.h"
#include "engine/render/Workers.h"
#include "engine/system/Files.h"
#include "engine/system/Jni.h"
#include "steps/frame/PictureCapture.h"
#include "steps/serve/PlayArea_8.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

const Vec2 kMail{204, 857.433f};
const Vec2 kSave{384, 857.433f};
const Vec2 kHome{564, 857.433f};
// Longer than a pulse, so a button is idle again.
constexpr double kPulse = 0.41;

// The step-7 picture of these tests: transparent but for two opaque magenta blocks,
// one in the bowl above its front rim and one under the three buttons. The banner
// (y 605..795) and the lower corners stay clear.
constexpr uint32_t kMagenta = 0xffff00ffu;
struct Block {
  int x0, y0, x1, y1;  // design units, y up
};
const Block kBlocks[] = {{250, 480, 518, 600}, {120, 800, 650, 920}};

bool inBlocks(int x, int y) {
  for (const Block& b : kBlocks)
    if (x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1) return true;
  return false;
}

// Pixel at design (x, y) of a 768 x 1024 picture stored top row first.
uint32_t at(const uint32_t* pixels, float x, float y) {
  return pixels[(1023 - static_cast<int>(y)) * 768 + static_cast<int>(x)];
}
uint8_t alpha(uint32_t p) {
  return p >> 24;
}
// Close in every channel (the scaled bowl is sampled between its pixels).
bool near(uint32_t a, uint32_t b, int tolerance = 24) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > tolerance)
      return false;
  return true;
}

class Eating : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
    current_level = 2;
  }
  void writeStepSevenPicture() const {
    std::vector<uint32_t> px(768 * 1024, 0);
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x < 768; ++x)
        if (inBlocks(x, y)) px[(1023 - y) * 768 + x] = kMagenta;
    fs::create_directories(writable);
    ASSERT_TRUE(writePng(savedPicturePath(kDessertPicture), 768, 1024, px.data()));
  }
  PlayArea_8* open() {
    Engine::get().replaceScene(PlayArea_8::scene());
    advance(1.0 / 60);
    step = layer<PlayArea_8>();
    return step;
  }
  uint32_t canvas(float x, float y) const { return at(step->eatCanvas->getTexture()->pixels(), x, y); }
  // The keepsake as written once the frame is drawn.
  PixelData keepsake() const {
    PixelData out;
    EXPECT_TRUE(readPng(savedPicturePath(kKeepsakePicture), out));
    return out;
  }
  std::vector<fs::path> savedPictures() const {
    std::vector<fs::path> found;
    if (fs::exists(writable / "Pictures"))
      for (auto& e : fs::directory_iterator(writable / "Pictures")) found.push_back(e.path());
    return found;
  }
  static std::string bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  PlayArea_8* step = nullptr;
};

TEST_F(Eating, OpensWithTheDessertInTheCanvasAndNoNextButton) {
  writeStepSevenPicture();
  open();
  ASSERT_NE(step, nullptr);
  EXPECT_EQ(step->instructionLabel->getString(), "Tap to eat");
  EXPECT_EQ(step->instructionBanner->getPosition(), Vec2(384, 700));

  struct Row {
    const char* name;
    Node* node;
    Vec2 position;
    float scale;
    int z;
  };
  const Row rows[] = {
      {"bowlBack", step->bowlBack, {384, 512}, 1.5f, 0},
      {"bowlFront", step->bowlFront, {384, 512}, 1.5f, 10},
      {"mailButton", step->mailButton, kMail, 1, 10},
      {"saveButton", step->saveButton, kSave, 1, 10},
      {"homeButton", step->homeButton, kHome, 1, 10},
      {"dessertPicture", step->dessertPicture, {384, 512}, 1, -10},
      {"eatCanvas", step->eatCanvas, {384, 512}, 1, 0},
      {"eraserBrush", step->eraserBrush, {0, 0}, 1, -20},
      {"biteSparkle", step->biteSparkle, {384, 512}, 0.2f, 100},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_NE(r.node, nullptr);
    EXPECT_EQ(r.node->getParent(), step);
    EXPECT_EQ(r.node->getPosition(), r.position);
    EXPECT_FLOAT_EQ(r.node->getScaleX(), r.scale);
    EXPECT_EQ(r.node->getLocalZOrder(), r.z);
  }
  EXPECT_EQ(step->eraserBrush->getBlendMode(), BlendMode::Erase);
  EXPECT_FALSE(step->biteSparkle->isActive()) << "stopped until the first bite";
  EXPECT_FALSE(step->nextButton->isVisible());
  EXPECT_EQ(step->nextButton->getScaleX(), 0);

  // The canvas holds exactly the picture.
  Texture* t = step->eatCanvas->getTexture();
  ASSERT_EQ(t->width(), 768);
  ASSERT_EQ(t->height(), 1024);
  for (Vec2 p : {Vec2{260, 490}, Vec2{500, 590}, Vec2{130, 810}, Vec2{384, 700}, Vec2{40, 40}, Vec2{760, 1000}})
    EXPECT_EQ(canvas(p.x, p.y), inBlocks(p.x, p.y) ? kMagenta : 0u) << p.x << "," << p.y;
}

TEST_F(Eating, AMissingOrUnreadablePictureShowsNothingAndEatingGoesOn) {
  const char* const contents[] = {nullptr, "", "\x89PNG\r\n\x1a\n truncated"};
  for (const char* content : contents) {
    SCOPED_TRACE(content ? "corrupt file" : "no file");
    fs::create_directories(writable);
    fs::remove(savedPicturePath(kDessertPicture));
    if (content) std::ofstream(savedPicturePath(kDessertPicture), std::ios::binary) << content;
    open();
    ASSERT_NE(step, nullptr);
    ASSERT_NE(step->eatCanvas, nullptr);
    for (Vec2 p : {Vec2{384, 512}, Vec2{10, 10}}) EXPECT_EQ(canvas(p.x, p.y), 0u);
    tap(384, 512);
    tap(kMail.x, kMail.y);
    advance(kPulse);
    EXPECT_EQ(alpha(canvas(384, 512)), 0);
    EXPECT_EQ(keepsake().width, 768) << "the keepsake is still written";
  }
}

TEST_F(Eating, TheFirstBiteFadesTheBannerAndLaterBitesLeaveItAlone) {
  writeStepSevenPicture();
  open();
  tap(300, 300);
  EXPECT_EQ(step->instructionBanner->getNumberOfRunningActions(), 1);
  EXPECT_EQ(step->instructionLabel->getNumberOfRunningActions(), 1);
  advance(0.25);
  EXPECT_GT(step->instructionBanner->getOpacity(), 0);
  EXPECT_LT(step->instructionBanner->getOpacity(), 255);
  tap(320, 300);  // a bite while it fades: no second fade
  EXPECT_EQ(step->instructionBanner->getNumberOfRunningActions(), 1);
  advance(0.25);
  EXPECT_EQ(step->instructionBanner->getOpacity(), 0);
  EXPECT_EQ(step->instructionLabel->getOpacity(), 0);
  tap(340, 300);
  EXPECT_EQ(step->instructionBanner->getNumberOfRunningActions(), 0);
  EXPECT_EQ(step->instructionLabel->getNumberOfRunningActions(), 0);
}

TEST_F(Eating, ADragBitesOnceWhereTheFingerLifts) {
  writeStepSevenPicture();
  open();
  down(280, 540);
  move(330, 540);
  move(380, 540);
  EXPECT_EQ(step->biteSparkle->isActive(), false);
  up(480, 540);
  for (Vec2 p : {Vec2{280, 540}, Vec2{330, 540}, Vec2{380, 540}}) EXPECT_EQ(canvas(p.x, p.y), kMagenta) << p.x;
  EXPECT_LT(alpha(canvas(480, 540)), 8) << "a hole where it lifted";
  EXPECT_LT(alpha(canvas(460, 520)), 8) << "the brush's shape, not a single point";
  EXPECT_EQ(canvas(480, 598), kMagenta) << "outside the brush";
  EXPECT_EQ(step->eraserBrush->getPosition(), Vec2(480, 540));
  EXPECT_EQ(step->biteSparkle->getPosition(), Vec2(480, 540));
  EXPECT_TRUE(step->biteSparkle->isActive() || step->biteSparkle->particleCount() > 0);
  EXPECT_EQ(step->bowlFront->getNumberOfRunningActions(), 0);
}

TEST_F(Eating, TapsAwayFromTheDessertStillBiteAndSparkle) {
  writeStepSevenPicture();
  open();
  const Vec2 points[] = {{384, 700} /* banner */, {60, 120} /* background */, {700, 300} /* empty */};
  for (Vec2 p : points) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    tap(p.x, p.y);
    EXPECT_EQ(step->eraserBrush->getPosition(), p);
    EXPECT_EQ(step->biteSparkle->getPosition(), p);
    advance(1.0 / 60);
    EXPECT_GT(step->biteSparkle->particleCount(), 0u) << "the sparkle burst there";
    EXPECT_EQ(canvas(p.x, p.y), 0u);
    advance(1.0);  // the burst has died out
    EXPECT_EQ(step->biteSparkle->particleCount(), 0u);
  }
  EXPECT_EQ(count("host shareImage") + count("host saveImage"), 0);
  EXPECT_EQ(screenName(), "PlayArea_8");
}

TEST_F(Eating, ATapOnAPulsingButtonBitesUnderIt) {
  writeStepSevenPicture();
  open();
  struct Row {
    Vec2 button;
    const char* hostCall;
  };
  const Row rows[] = {{kMail, "host shareImage"}, {kSave, "host saveImage"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.hostCall);
    tap(r.button.x, r.button.y);
    EXPECT_EQ(count(r.hostCall), 1);
    EXPECT_EQ(canvas(r.button.x, r.button.y), kMagenta) << "a press is no bite";
    advance(0.1);
    tap(r.button.x, r.button.y);
    EXPECT_EQ(count(r.hostCall), 1) << "still pulsing: not a press";
    EXPECT_LT(alpha(canvas(r.button.x, r.button.y)), 8);
    advance(kPulse);
  }
}

TEST_F(Eating, TheKeepsakeShowsTheScreenWithoutItsButtons) {
  writeStepSevenPicture();
  open();
  PixelData background;
  ASSERT_TRUE(readPng(Files::get().fullPathForFilename("PA_BG_8.png"), background));
  ASSERT_EQ(background.width, 768);
  // Precondition for the button check: each button is opaque at its centre.
  for (Sprite* b : {step->mailButton, step->saveButton, step->homeButton})
    ASSERT_EQ(alpha(b->getTexture()->pixel(60, 60)), 255);
  // The bowl's front at (384, 422) shows its pixel (130, 170), scaled 1.5 about the centre.
  uint32_t bowlPixel = step->bowlFront->getTexture()->pixel(130, 170);
  ASSERT_EQ(alpha(bowlPixel), 255);

  tap(kSave.x, kSave.y);
  EXPECT_TRUE(step->mailButton->isVisible() && step->saveButton->isVisible() && step->homeButton->isVisible());
  advance(1.0 / 60);
  PixelData first = keepsake();
  ASSERT_EQ(first.width, 768);
  ASSERT_EQ(first.height, 1024);
  const uint32_t* k = first.pixels.data();
  EXPECT_EQ(at(k, 40, 60), at(background.pixels.data(), 40, 60)) << "background";
  EXPECT_TRUE(near(at(k, 384, 422), bowlPixel)) << std::hex << at(k, 384, 422) << " bowl front";
  EXPECT_EQ(at(k, 300, 560), kMagenta) << "dessert";
  for (Vec2 b : {kMail, kSave, kHome}) EXPECT_EQ(at(k, b.x, b.y), kMagenta) << "no button at " << b.x;
  uint32_t bannerPixel = at(k, 120, 700);
  EXPECT_NE(bannerPixel, at(background.pixels.data(), 120, 700)) << "the banner is in";

  // After a bite and the banner's fade: the hole and the bare background are in the next one.
  tap(300, 560);
  advance(0.6);
  tap(kSave.x, kSave.y);
  advance(1.0 / 60);
  PixelData second = keepsake();
  ASSERT_EQ(second.width, 768);
  EXPECT_NE(at(second.pixels.data(), 300, 560), kMagenta) << "the bite";
  EXPECT_EQ(at(second.pixels.data(), 120, 700), at(background.pixels.data(), 120, 700)) << "banner gone";
}

TEST_F(Eating, SharingTwiceWritesTheKeepsakeTwice) {
  writeStepSevenPicture();
  open();
  tap(kMail.x, kMail.y);
  EXPECT_TRUE(inputOn()) << "mail leaves input on";
  advance(1.0 / 60);
  PixelData first = keepsake();
  ASSERT_EQ(first.width, 768);
  advance(kPulse);
  tap(480, 540);
  tap(kMail.x, kMail.y);
  advance(1.0 / 60);
  PixelData second = keepsake();
  ASSERT_EQ(second.width, 768);
  EXPECT_EQ(at(first.pixels.data(), 480, 540), kMagenta);
  EXPECT_NE(at(second.pixels.data(), 480, 540), kMagenta) << "the second, with the bite, replaced the first";
  EXPECT_EQ(count("host shareImage"), 2);
  DesktopHost::waitForOpeners();
  EXPECT_EQ(savedPictures().size(), 2u) << "each share saved its own copy";
}

TEST_F(Eating, SaveCopiesTheKeepsakeIntoThePicturesFolder) {
  writeStepSevenPicture();
  open();
  tap(kSave.x, kSave.y);
  EXPECT_TRUE(savedPictures().empty()) << "the keepsake is written with the frame, the copy after it";
  advance(1.0 / 60);
  std::vector<fs::path> saved = savedPictures();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(bytes(saved[0]), bytes(savedPicturePath(kKeepsakePicture)));
  EXPECT_EQ(count("host saveImage"), 1);
}

// A kept picture is answered by a brief white flash over the screen once its file is
// written; a write that fails (here: a file size limit, as a full disk) shows nothing.
TEST_F(Eating, AWrittenKeepsakeFlashesAndAFailedOneShowsNothingNew) {
  writeStepSevenPicture();
  open();
  // The dessert and the banner, away from the buttons' pulses.
  auto changed = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (int y = 200; y < 780; ++y)
      for (int x = 0; x < 768; ++x) n += a[(1023 - y) * 768 + x] != b[(1023 - y) * 768 + x];
    return n;
  };
  const std::vector<uint32_t> still = drawnFrame();
  tap(kSave.x, kSave.y);
  advance(1.0 / 60);  // drawn, then written
  advance(1.0 / 60);
  EXPECT_GT(changed(still, drawnFrame()), 100000) << "the flash covers the screen";
  EXPECT_EQ(count("sound effect sfx/shutter.mp3"), 1) << "with the camera's sound";
  PixelData keepsakeNow = keepsake();
  EXPECT_EQ(at(keepsakeNow.pixels.data(), 480, 540), kMagenta) << "and is not in the keepsake";
  advance(0.5);
  EXPECT_EQ(changed(still, drawnFrame()), 0) << "and is gone";

  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tiny = old;
  tiny.rlim_cur = 4096;
  advance(kPulse);
  tap(kMail.x, kMail.y);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
  advance(1.0 / 60);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  for (int i = 0; i < 6; ++i) {
    advance(1.0 / 60);
    EXPECT_EQ(changed(still, drawnFrame()), 0) << "frame " << i << " after a failed write";
  }
  EXPECT_EQ(count("sound effect sfx/shutter.mp3"), 1) << "and no sound";
}

// Mail or save pressed again while the flash of the one before still shines: the
// new keepsake is the screen, not the screen washed white.
TEST_F(Eating, AFlashStillShiningIsNotInTheNextKeepsake) {
  writeStepSevenPicture();
  open();
  tap(kSave.x, kSave.y);
  advance(1.0 / 60);
  PixelData before = keepsake();
  ASSERT_EQ(before.width, 768);
  advance(1.0 / 60);
  advance(2.0 / 60);  // at its brightest
  ASSERT_EQ(count("sound effect sfx/shutter.mp3"), 1);
  tap(kMail.x, kMail.y);  // the other button is idle: a press
  ASSERT_EQ(count("host shareImage"), 1);
  advance(1.0 / 60);
  PixelData after = keepsake();
  ASSERT_EQ(after.width, 768);
  long differing = 0;
  for (size_t i = 0; i < after.pixels.size(); ++i) differing += after.pixels[i] != before.pixels[i];
  EXPECT_EQ(differing, 0) << "nothing changed on the screen between the two but the flash";
}

// What the player is told follows what the host did with the picture, not the
// keepsake's own write: a save that kept nothing never flashes or clicks, the
// button shakes instead, with a soft sound, and ends where it was.
TEST_F(Eating, ASaveThatKeptNothingShakesTheButtonInsteadOfFlashing) {
  auto fullPictures = [this](std::function<void()> step) {
    // The keepsake itself is written; only the copy into Pictures meets a full
    // disk (a file size limit, as a full disk refuses every byte).
    engine::finishOffFrameWork(true);
    ASSERT_TRUE(fs::exists(savedPicturePath(kKeepsakePicture)));
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    tiny.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    step();
    engine::finishOffFrameWork(true);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
  };
  struct Case {
    const char* name;
    bool realTime;  // the copy is made beside the frames, after the keepsake's write
    std::function<void()> prepare;
  };
  const Case cases[] = {
      {"a full Pictures folder", true, [] {}},
      {"a Pictures folder that cannot be made", false,
       [this] {
         std::ofstream(writable / "file") << "not a folder";
         DesktopHost::setPicturesFolder((writable / "file" / "Pictures").string());
       }},
      {"no host to take it", false, [] { engine::jni::unregisterHostClass(AppActivityClassName); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeStepSevenPicture();
    DesktopHost::setPicturesFolder((writable / "Pictures").string());
    DesktopHost::install();
    c.prepare();
    open();
    advance(kPulse);
    traceLines.clear();
    const std::vector<uint32_t> still = drawnFrame();
    engine::setOffFrameWorkInBackground(c.realTime);
    tap(kSave.x, kSave.y);
    advance(1.0 / 60);  // drawn, and the keepsake written
    if (c.realTime) fullPictures([] { advance(1.0 / 60); });
    engine::setOffFrameWorkInBackground(false);
    float widest = 0;
    for (int i = 0; i < 30; ++i) {
      advance(1.0 / 60);
      widest = std::max(widest, std::abs(step->saveButton->getPositionX() - kSave.x));
      std::vector<uint32_t> frame = drawnFrame();
      int changed = 0;
      for (int y = 200; y < 780; ++y)
        for (int x = 0; x < 768; ++x) changed += frame[(1023 - y) * 768 + x] != still[(1023 - y) * 768 + x];
      ASSERT_EQ(changed, 0) << "no flash, frame " << i;
    }
    EXPECT_EQ(count("sound effect sfx/shutter.mp3"), 0);
    EXPECT_EQ(count("sound effect sfx/not_kept.mp3"), 1);
    EXPECT_GT(widest, 5) << "the button shook";
    EXPECT_NEAR(step->saveButton->getPositionX(), kSave.x, 0.01) << "and stands where it was";
    EXPECT_EQ(step->saveButton->getPositionY(), kSave.y);
    EXPECT_EQ(step->saveButton->getNumberOfRunningActions(), 0);
    EXPECT_TRUE(savedPictures().empty());
    std::error_code ec;
    fs::remove_all(writable, ec);
  }
}

// The bite that leaves only crumbs takes them too, and the empty bowl is cheered
// once: confetti over it and a happy sound, seen on the screen but never in the
// keepsake, which is the empty bowl. Taps go on biting as before.
TEST_F(Eating, TheLastBiteEmptiesTheBowlAndIsCelebratedOutsideTheKeepsake) {
  // One block of dessert in the bowl, nothing elsewhere.
  std::vector<uint32_t> px(768 * 1024, 0);
  for (int y = 480; y < 600; ++y)
    for (int x = 250; x < 518; ++x) px[(1023 - y) * 768 + x] = kMagenta;
  fs::create_directories(writable);
  ASSERT_TRUE(writePng(savedPicturePath(kDessertPicture), 768, 1024, px.data()));
  auto dessertLeft = [&] {
    int n = 0;
    for (int y = 470; y < 610; ++y)
      for (int x = 240; x < 528; ++x) n += alpha(canvas(static_cast<float>(x), static_cast<float>(y))) != 0;
    return n;
  };
  // Bites along rows, 45 units apart, until the bowl is cheered: from the step's first
  // frame, while what is left is still being measured, and once the step has settled.
  std::vector<Vec2> bites;
  for (float y = 495; y <= 600; y += 45)
    for (float x = 270; x <= 500; x += 45) bites.push_back({x, y});
  std::vector<size_t> lastBites;
  for (double settle : {0.0, 1.0}) {
    SCOPED_TRACE(settle > 0 ? "bitten once the step has settled" : "bitten from its first frame");
    traceLines.clear();
    open();
    advance(settle);
    const int whole = dessertLeft();
    ASSERT_GT(whole, 30000);
    size_t lastBite = 0;
    for (; lastBite < bites.size() && count("sfx/hooray.mp3") == 0; ++lastBite) {
      int before = dessertLeft();
      tap(bites[lastBite].x, bites[lastBite].y);
      advance(0.05);
      if (count("sfx/hooray.mp3") == 0)
        EXPECT_GT(dessertLeft(), 0) << "not cheered while more than crumbs is left";
      else
        EXPECT_GT(before, 0) << "cheered at a bite that ate something";
    }
    ASSERT_EQ(count("sfx/hooray.mp3"), 1) << "all of the dessert was bitten; left " << dessertLeft() << " of " << whole;
    EXPECT_LT(lastBite, bites.size()) << "the last crumbs go with the bite that leaves them";
    EXPECT_EQ(dessertLeft(), 0) << "the bowl is empty";
    lastBites.push_back(lastBite);
  }
  EXPECT_EQ(lastBites[0], lastBites[1]) << "the same bite empties the bowl, however soon the first came";

  // Seen over the bowl while it lasts, then gone.
  advance(0.85);
  auto during = drawnFrame();
  tap(kSave.x, kSave.y);
  advance(1.0 / 60);
  PixelData keptDuring = keepsake();
  advance(3.0);
  auto after = drawnFrame();
  int cheered = 0;
  for (size_t i = 0; i < during.size(); ++i) cheered += during[i] != after[i];
  EXPECT_GT(cheered, 500) << "confetti on the screen";
  tap(kSave.x, kSave.y);
  advance(1.0 / 60);
  PixelData keptAfter = keepsake();
  ASSERT_EQ(keptDuring.pixels.size(), keptAfter.pixels.size());
  EXPECT_TRUE(keptDuring.pixels == keptAfter.pixels) << "the keepsake is the empty bowl, without the confetti";

  // Later taps still bite and sparkle, and cheer no more.
  int bitesHeard = count("sfx/bite.mp3");
  tap(384, 300);
  advance(0.1);
  EXPECT_EQ(count("sfx/bite.mp3"), bitesHeard + 1);
  EXPECT_EQ(count("sfx/hooray.mp3"), 1);
}

TEST_F(Eating, HomeAsksForTheInterstitialAtOnceAndCrossFadesToTheTitle) {
  writeStepSevenPicture();
  open();
  advance(1.0);  // past the interstitial of the step's opening
  ASSERT_EQ(count("host displayInterstitial"), 1);
  tap(kHome.x, kHome.y);
  EXPECT_EQ(count("host displayInterstitial"), 2);
  EXPECT_FALSE(inputOn());
  EXPECT_EQ(step->nextTarget, 1);
  EXPECT_EQ(step->homeButton->getNumberOfRunningActions(), 1) << "the pulse";
  EXPECT_EQ(canvas(kHome.x, kHome.y), kMagenta) << "a press is no bite";
  const int titles = count("scene MainScreen");  // the launch's
  advance(0.49);
  EXPECT_EQ(count("scene MainScreen"), titles);
  advance(0.02);
  EXPECT_EQ(count("scene MainScreen cross-fade 0.50"), 1);
  advance(0.6);
  EXPECT_EQ(screenName(), "MainScreen");
  EXPECT_TRUE(inputOn()) << "back on after the transition";
  EXPECT_EQ(count("scene MainScreen"), titles + 1);
  EXPECT_TRUE(fs::exists(savedPicturePath(kDessertPicture))) << "the uneaten picture stays on disk";
}

TEST_F(Eating, HomeRightAfterMailKeepsInputOffUntilTheTitleIsIn) {
  writeStepSevenPicture();
  open();
  tap(kMail.x, kMail.y);  // input back on in 1 s, unless home comes first
  advance(kPulse);
  tap(kHome.x, kHome.y);
  for (double t : {0.3, 0.3, 0.3}) {  // past the mail's 1 s, into the cross-fade
    advance(t);
    EXPECT_FALSE(inputOn());
  }
  advance(0.2);
  EXPECT_EQ(screenName(), "MainScreen");
  EXPECT_TRUE(inputOn());
}

}  // namespace
