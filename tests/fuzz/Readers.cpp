#include "fuzz/Readers.h"

#include <string>

#include "engine/app/Engine.h"
#include "engine/app/Script.h"
#include "engine/audio/SoundLength.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ParticleEmitter.h"
#include "engine/render/Compositor.h"
#include "engine/render/Png.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/system/Files.h"
#include "engine/system/Log.h"
#include "platform/desktop/UserDirs.h"

namespace fuzz {

void setUp(const std::string& folder) {
  // Made now, so that they outlive whatever is registered to run at exit after this.
  engine::Engine::get();
  engine::TextureCache::get();
  engine::setLogSink([](const std::string&) {});
  engine::Files::get().setAssetRoot(folder);
  std::vector<uint32_t> dot(8 * 8, 0xffffffffu);
  engine::writePng(engine::Files::get().assetRoot() + "dot.png", 8, 8, dot.data());
}

void tearDown() {
  engine::Engine::get().reset();
  engine::TextureCache::get().removeAllTextures();
}

int bandedPng(const uint8_t* data, size_t size) {
  engine::PixelData out;
  if (engine::readBandedPng(data, size, out) && out.pixels.size() != size_t(out.width) * out.height) __builtin_trap();
  return 0;
}

int png(const uint8_t* data, size_t size) {
  engine::PixelData out;
  const bool whole = engine::readPngBytes(data, size, "fuzzed.png", out);
  if (whole && out.pixels.size() != size_t(out.width) * out.height) __builtin_trap();
  // Read a few rows at a time, the same bytes give the same answer and the same pixels.
  engine::PngReader reader("fuzzed.png", std::vector<uint8_t>(data, data + size));
  while (reader.step()) {
  }
  if (reader.ok() != whole) __builtin_trap();
  if (whole && reader.take().pixels != out.pixels) __builtin_trap();
  return 0;
}

// The file is read, and a sparkle made of it lives and is drawn for a few frames:
// whatever numbers it holds must neither crash nor hang the frame.
int particles(const uint8_t* data, size_t size) {
  engine::EmitterConfig config;
  if (!engine::EmitterConfig::parse(reinterpret_cast<const char*>(data), size, "fuzzed.plist", config)) return 0;
  config.texture = "dot.png";
  engine::Engine& e = engine::Engine::get();
  if (!e.getRunningScene()) {
    e.runWithScene(engine::Scene::create());
    e.mainLoop(0);
  }
  engine::Scene* scene = e.getRunningScene();
  engine::ParticleEmitter* sparkle = engine::ParticleEmitter::createWithConfig(config);
  sparkle->setPosition(32, 32);
  scene->addChild(sparkle);
  engine::Texture* canvas = engine::Texture::create(64, 64);
  canvas->retain();
  for (int frame = 0; frame < 3; ++frame) {
    e.mainLoop(1.0 / 60);
    engine::Compositor(canvas).drawTree(scene);
  }
  canvas->release();
  sparkle->removeFromParent();
  e.mainLoop(0);
  return 0;
}

int script(const uint8_t* data, size_t size) {
  engine::parseScript(std::string(reinterpret_cast<const char*>(data), size));
  return 0;
}

int userDirs(const uint8_t* data, size_t size) {
  desktop::picturesFolderFromUserDirs(std::string(reinterpret_cast<const char*>(data), size), "/home/u");
  return 0;
}

int mp3(const uint8_t* data, size_t size) {
  (void)engine::mp3Length({data, size});
  return 0;
}

const std::vector<Target>& targets() {
  static const std::vector<Target> all = {
      {"png_banded", bandedPng}, {"png", png}, {"particles", particles}, {"script", script},
      {"user_dirs", userDirs},   {"mp3", mp3},
  };
  return all;
}

}  // namespace fuzz
