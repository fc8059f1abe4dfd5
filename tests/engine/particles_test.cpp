// Particle emitters: reading the property-list file, how many particles are
// alive over time in each mode, stop and restart, what a bad file gives, and
// what a particle looks like on the picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/nodes/ParticleEmitter.h"
#include "engine/render/Compositor.h"
#include "engine/render/Png.h"
#include "engine/render/TextureCache.h"
#include "engine/system/Files.h"
#include "support/FolderFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using testing_support::inkBounds;

class Particles : public testing_support::FolderTest {
 protected:
  void SetUp() override {
    FolderTest::SetUp();
    std::vector<uint32_t> px(8 * 8, premultiply(255, 255, 255, 255));
    ASSERT_TRUE(writePng((dir / "assets/dot.png").string(), 8, 8, px.data()));
    scene = runScene();
  }

  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / "assets" / name, std::ios::binary) << bytes;
  }
  // A property list of the dot texture with the given extra entries.
  void writePlist(const std::string& name, const std::string& entries) {
    writeFile(name,
              "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>"
              "<key>texture</key><string>dot.png</string>" +
                  entries + "</dict></plist>\n");
  }
  // A live emitter from a property list of the dot texture.
  ParticleEmitter* emitter(const std::string& entries, Vec2 at = {384, 512}) {
    writePlist("test.plist", entries);
    ParticleEmitter* e = ParticleEmitter::create("test.plist");
    e->setPosition(at);
    scene->addChild(e);
    return e;
  }

  Texture* drawScene() {
    Texture* canvas = Texture::create(768, 1024);
    Compositor(canvas).drawTree(scene);
    return canvas;
  }
  Scene* scene = nullptr;
};

// One still particle in the middle of the screen, coloured `color` from birth to death.
std::string stillDot(const std::string& color, float size, const std::string& extra = "") {
  std::string s = std::to_string(size);
  return "<key>mode</key><string>burst</string><key>count</key><integer>1</integer>"
         "<key>life</key><real>10</real><key>speed</key><real>0</real>"
         "<key>sizeStart</key><real>" +
         s + "</real><key>sizeEnd</key><real>" + s +
         "</real>"
         "<key>colorStart</key><string>" +
         color + "</string><key>colorEnd</key><string>" + color + "</string>" + extra;
}

TEST_F(Particles, TheGamesSparkleFileReadsAndBurstsOnce) {
  Files::get().setAssetRoot(GLACETTE_ASSET_DIR);
  ParticleEmitter* e = ParticleEmitter::create("startBlink.plist");
  ASSERT_TRUE(e->isLoaded());
  EXPECT_TRUE(logLines.empty()) << logLines.front();
  const EmitterConfig c = e->config();
  EXPECT_TRUE(c.burst);
  EXPECT_GT(c.count, 0);
  EXPECT_GT(c.life, c.lifeVar);
  EXPECT_FALSE(c.additive);
  EXPECT_EQ(e->getTexture()->width(), 128);

  e->setPosition(384, 512);
  scene->addChild(e);
  advance(1.0 / 60);
  EXPECT_EQ(e->particleCount(), static_cast<size_t>(c.count));
  EXPECT_FALSE(e->isActive());
  Rect ink = inkBounds(*drawScene());
  EXPECT_GT(ink.size.width, 0);
  EXPECT_TRUE(ink.containsPoint({384, 512})) << "the burst is around the emitter";

  // Another emitter from the same file throws the very same particles.
  RefPtr<Texture> first(drawScene());
  e->removeFromParent();
  ParticleEmitter* again = ParticleEmitter::create("startBlink.plist");
  again->setPosition(384, 512);
  scene->addChild(again);
  advance(1.0 / 60);
  Texture* second = drawScene();
  EXPECT_TRUE(std::equal(first->pixels(), first->pixels() + 768 * 1024, second->pixels()));

  advance(c.life + c.lifeVar);
  EXPECT_EQ(again->particleCount(), 0u);
  EXPECT_EQ(inkBounds(*drawScene()).size.width, 0);
}

TEST_F(Particles, ABurstThrowsCountOnItsFirstFrameAndNoMore) {
  ParticleEmitter* e = emitter(
      "<key>mode</key><string>burst</string><key>count</key><integer>20</integer>"
      "<key>life</key><real>1</real>");
  EXPECT_TRUE(e->isActive());
  EXPECT_EQ(e->particleCount(), 0u);
  advance(1.0 / 60);
  EXPECT_EQ(e->particleCount(), 20u);
  EXPECT_FALSE(e->isActive());
  advance(0.5);
  EXPECT_EQ(e->particleCount(), 20u);
  advance(0.5);
  EXPECT_EQ(e->particleCount(), 0u);
  advance(2);
  EXPECT_EQ(e->particleCount(), 0u);
}

TEST_F(Particles, AContinuousEmitterThrowsRateASecondForItsDuration) {
  struct Case {
    const char* name;
    float rate, duration;
    int count;
    double after;
    size_t alive;
    bool active;
  };
  const Case cases[] = {
      {"one second", 30, -1, 1000, 1.0, 30, true},
      {"two and a half seconds", 30, -1, 1000, 2.5, 75, true},
      {"ends after its duration", 30, 1.5, 1000, 3.0, 45, false},
      {"count caps the alive", 30, -1, 10, 2.0, 10, true},
      {"slow rate", 2, -1, 1000, 3.0, 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene->removeAllChildren();
    ParticleEmitter* e = emitter(
        "<key>mode</key><string>continuous</string><key>life</key><real>100</real>"
        "<key>rate</key><real>" +
        std::to_string(c.rate) + "</real><key>duration</key><real>" + std::to_string(c.duration) +
        "</real><key>count</key><integer>" + std::to_string(c.count) + "</integer>");
    advance(c.after);
    EXPECT_EQ(e->particleCount(), c.alive);
    EXPECT_EQ(e->isActive(), c.active);
  }
  // Uneven frames throw as many.
  scene->removeAllChildren();
  ParticleEmitter* e = emitter(
      "<key>mode</key><string>continuous</string><key>life</key><real>100</real>"
      "<key>rate</key><real>30</real><key>count</key><integer>1000</integer>");
  advance(2.0, {0.05, 1.0 / 60, 0.1, 0.003});
  EXPECT_EQ(e->particleCount(), 60u);
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLife) {
  ParticleEmitter* e = emitter(
      "<key>count</key><integer>50</integer><key>life</key><real>0.5</real>"
      "<key>lifeVar</key><real>0.2</real>");
  advance(1.0 / 60);
  ASSERT_EQ(e->particleCount(), 50u);
  advance(0.28);  // the shortest life is 0.3
  EXPECT_EQ(e->particleCount(), 50u);
  advance(0.2);
  size_t halfway = e->particleCount();
  EXPECT_GT(halfway, 0u);
  EXPECT_LT(halfway, 50u) << "lives are spread over [0.3, 0.7]";
  advance(0.22);
  EXPECT_EQ(e->particleCount(), 0u);
}

TEST_F(Particles, StopLetsTheLivingFinishAndResetStartsAfresh) {
  ParticleEmitter* e = emitter(
      "<key>mode</key><string>continuous</string><key>rate</key><real>60</real>"
      "<key>life</key><real>0.5</real><key>count</key><integer>1000</integer>");
  advance(1);
  EXPECT_NEAR(static_cast<double>(e->particleCount()), 30, 1);
  e->stopSystem();
  EXPECT_FALSE(e->isActive());
  advance(0.25);
  EXPECT_GT(e->particleCount(), 0u) << "the alive finish their lives";
  advance(0.3);
  EXPECT_EQ(e->particleCount(), 0u);
  advance(1);
  EXPECT_EQ(e->particleCount(), 0u) << "a stopped emitter throws nothing";
  e->resetSystem();
  EXPECT_TRUE(e->isActive());
  advance(1);
  EXPECT_NEAR(static_cast<double>(e->particleCount()), 30, 1);

  // The game's sparkle: created, stopped at once, and burst by each restart.
  scene->removeAllChildren();
  ParticleEmitter* b = emitter("<key>count</key><integer>12</integer><key>life</key><real>0.5</real>");
  b->stopSystem();
  advance(1);
  EXPECT_EQ(b->particleCount(), 0u) << "stopped before its first frame, it never bursts";
  b->resetSystem();
  EXPECT_EQ(b->particleCount(), 12u) << "the burst comes at once";
  advance(0.25);
  b->resetSystem();
  EXPECT_EQ(b->particleCount(), 12u) << "a restart replaces the old burst";
  advance(0.3);
  EXPECT_EQ(b->particleCount(), 12u) << "the new burst lives its full life";
  advance(0.25);
  EXPECT_EQ(b->particleCount(), 0u);
}

// Run at a page's start-up, it must leave no trace: no log line, nothing cached.
TEST_F(Particles, WarmingUpLeavesNothingBehind) {
  const size_t cached = TextureCache::get().size();
  ParticleEmitter::warmUp();
  EXPECT_TRUE(logLines.empty()) << logLines.front();
  EXPECT_EQ(TextureCache::get().size(), cached);
}

TEST_F(Particles, ABadFileGivesAnEmptyEmitterAndOneLogLine) {
  const std::string good = "<key>count</key><integer>5</integer>";
  std::string noise(600, '\0');
  std::mt19937 rng(7);
  for (char& ch : noise) ch = static_cast<char>(rng());
  struct Case {
    const char* name;
    std::string bytes;  // empty name: no file at all
    bool exists;
  };
  const Case cases[] = {
      {"missing", "", false},
      {"zero-length", "", true},
      {"truncated", "<?xml version=\"1.0\"?><plist><dict><key>texture</key><string>dot.png</str", true},
      {"random bytes", noise, true},
      {"wrong root element", "<html><dict><key>texture</key><string>dot.png</string></dict></html>", true},
      {"no dictionary", "<plist><array><string>dot.png</string></array></plist>", true},
      {"texture missing", "<plist><dict><key>texture</key><string>gone.png</string>" + good + "</dict></plist>", true},
      {"texture corrupt", "<plist><dict><key>texture</key><string>bad.png</string>" + good + "</dict></plist>", true},
      {"no texture named", "<plist><dict>" + good + "</dict></plist>", true},
  };
  writeFile("bad.png", "\x89PNG\r\n\x1a\n garbage");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir / "assets/bad.plist");
    if (c.exists) writeFile("bad.plist", c.bytes);
    logLines.clear();
    ParticleEmitter* e = ParticleEmitter::create("bad.plist");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(logLines.size(), 1u);
    EXPECT_FALSE(e->isLoaded());
    EXPECT_FALSE(e->isActive());
    scene->addChild(e);
    advance(0.1);
    e->resetSystem();
    advance(0.1);
    EXPECT_EQ(e->particleCount(), 0u);
    EXPECT_EQ(inkBounds(*drawScene()).size.width, 0);
    e->removeFromParent();
  }
}

TEST_F(Particles, UnknownKeysAndOddValuesAreIgnored) {
  ParticleEmitter* e = emitter(
      "<key>sparkliness</key><real>11</real><key>count</key><string>lots</string>"
      "<key>life</key><integer>2</integer><key>colorStart</key><string>#12</string>"
      "<key>additive</key><true/><key>orphan</key>");
  ASSERT_TRUE(e->isLoaded());
  EXPECT_EQ(e->config().count, EmitterConfig{}.count);
  EXPECT_EQ(e->config().life, 2.0f);
  EXPECT_EQ(e->config().colorStart.r, 1.0f);
  EXPECT_TRUE(e->config().additive);
}

TEST_F(Particles, NumbersReadAsTheCLibraryReadsThem) {
  // Plain decimals take a quicker way than strtod; every form must come out the same.
  for (const char* text : {"140", "-0.45", "260.0", " 2.5e3", "+7", "0.1", "1e-3", ".5", "5.", "-0", "0.3000000000000000444",
                           "9999.999999999999", "123456789012345e-14", "1e-30", "0x1p3", "1e", "12abc", "00000.000001",
                           "-1E+2", "4.9406564584124654e-324", "\n 33 \n"}) {
    writePlist("number.plist", std::string("<key>speed</key><real>") + text + "</real>");
    ParticleEmitter* e = ParticleEmitter::create("number.plist");
    ASSERT_TRUE(e->isLoaded()) << text;
    EXPECT_EQ(e->config().speed, static_cast<float>(std::strtod(text, nullptr))) << text;
  }
}

TEST_F(Particles, AbsurdNumbersAreClampedOrRefusedWithOneLogLine) {
  ParticleEmitter* e = emitter(
      "<key>gravityY</key><real>1e308</real><key>spinEnd</key><real>1e300</real>"
      "<key>speed</key><real>-1e39</real><key>sizeStart</key><real>1e30</real>"
      "<key>life</key><real>1e30</real><key>count</key><integer>1000000000</integer>"
      "<key>rate</key><real>inf</real><key>spreadX</key><real>nan</real>"
      "<key>directionVar</key><real>10</real>");
  ASSERT_TRUE(e->isLoaded());
  const EmitterConfig& c = e->config();
  const EmitterConfig defaults;
  const struct {
    const char* key;
    float value, lowest, highest;
  } clamped[] = {
      {"gravityY", c.gravityY, 1e5f, 1e5f},
      {"spinEnd", c.spinEnd, 36000, 36000},
      {"speed", c.speed, -1e4f, -1e4f},
      {"sizeStart", c.sizeStart, 1024, 1024},
      {"life", c.life, 60, 60},
      {"count", static_cast<float>(c.count), 1000, 1000},
      {"rate", c.rate, defaults.rate, defaults.rate},
      {"spreadX", c.spreadX, defaults.spreadX, defaults.spreadX},
      {"directionVar", c.directionVar, 10, 10},
  };
  for (const auto& k : clamped) {
    EXPECT_GE(k.value, k.lowest) << k.key;
    EXPECT_LE(k.value, k.highest) << k.key;
  }
  ASSERT_EQ(logLines.size(), 1u);
  for (const char* key : {"gravityY", "spinEnd", "speed", "sizeStart", "life", "count", "rate", "spreadX"})
    EXPECT_NE(logLines[0].find(key), std::string::npos) << key << ": " << logLines[0];
  EXPECT_EQ(logLines[0].find("directionVar"), std::string::npos) << logLines[0];

  e->removeFromParent();

  // The sparkle of a bite with such numbers flies off at once and draws nothing, in bounded time.
  e = emitter(
      "<key>gravityY</key><real>1e308</real><key>spinEnd</key><real>1e300</real><key>speed</key><real>1e39</real>"
      "<key>count</key><integer>8</integer><key>life</key><real>1</real><key>sizeStart</key><real>40</real>");
  for (int frame = 0; frame < 30; ++frame) {
    advance(1.0 / 60);
    drawScene();
  }
  EXPECT_EQ(e->particleCount(), 8u);
}

TEST_F(Particles, TheSimulationFreezesWithTheLoopAndGoesWithTheNode) {
  ParticleEmitter* e = emitter("<key>count</key><integer>8</integer><key>life</key><real>0.5</real>");
  advance(1.0 / 60);
  ASSERT_EQ(e->particleCount(), 8u);
  Rect before = inkBounds(*drawScene());
  Engine::get().stopAnimation();
  advance(2);
  Engine::get().startAnimation();
  EXPECT_EQ(e->particleCount(), 8u);
  EXPECT_EQ(inkBounds(*drawScene()).size.width, before.size.width) << "nothing moved while stopped";
  advance(0.5);
  EXPECT_EQ(e->particleCount(), 0u);

  // Taken out and put back, it runs again; freed, nothing calls it any more.
  e->retain();
  e->removeFromParent();
  e->resetSystem();
  scene->addChild(e);
  e->release();
  EXPECT_EQ(e->particleCount(), 8u);
  advance(0.6);
  EXPECT_EQ(e->particleCount(), 0u);
  e->removeFromParent();
  advance(1);
}

TEST_F(Particles, EachParticleIsDrawnAtItsSizeSpinAndColour) {
  struct Case {
    const char* name;
    std::string entries;
    float nodeScale;
    Rect ink;
    Color4B centre;  // straight colour at the particle's centre
  };
  const Case cases[] = {
      {"red, half transparent", stillDot("#FF000080", 20), 1, {374, 502, 20, 20}, {255, 0, 0, 128}},
      {"scaled with the emitter", stillDot("#00FF00FF", 20), 0.5f, {379, 507, 10, 10}, {0, 255, 0, 255}},
      {"spun by 45 degrees",
       stillDot("#0000FFFF", 20,
                "<key>spinStart</key><real>45</real>"
                "<key>spinEnd</key><real>45</real>"),
       1,
       {370, 498, 28, 28},
       {0, 0, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene->removeAllChildren();
    ParticleEmitter* e = emitter(c.entries);
    e->setScale(c.nodeScale);
    advance(1.0 / 60);
    Texture* canvas = drawScene();
    Rect ink = inkBounds(*canvas);
    EXPECT_NEAR(ink.minX(), c.ink.minX(), 1);
    EXPECT_NEAR(ink.minY(), c.ink.minY(), 1);
    EXPECT_NEAR(ink.size.width, c.ink.size.width, 2);
    EXPECT_NEAR(ink.size.height, c.ink.size.height, 2);
    Color4B got = unpremultiply(canvas->pixel(384, 1023 - 512));
    EXPECT_NEAR(got.r, c.centre.r, 2);
    EXPECT_NEAR(got.g, c.centre.g, 2);
    EXPECT_NEAR(got.b, c.centre.b, 2);
    EXPECT_NEAR(got.a, c.centre.a, 2);
  }

  // Additive particles add up: two half-red dots on one spot make full red.
  scene->removeAllChildren();
  ParticleEmitter* e = emitter(stillDot("#FF000080", 20,
                                        "<key>count</key><integer>2</integer>"
                                        "<key>additive</key><true/>"));
  advance(1.0 / 60);
  ASSERT_EQ(e->particleCount(), 2u);
  uint32_t centre = drawScene()->pixel(384, 1023 - 512);
  EXPECT_NEAR(static_cast<int>(centre >> 24), 255, 3);
  EXPECT_NEAR(static_cast<int>((centre >> 16) & 0xff), 255, 3);
}

}  // namespace
