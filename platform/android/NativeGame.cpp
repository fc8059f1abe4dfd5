#include "platform/android/NativeGame.h"

#include <algorithm>
#include <cmath>

#include "app/AppShell.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/render/Compositor.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/system/Files.h"
#include "engine/system/Log.h"

namespace android_face {

namespace {

// A stall (the app switcher, a debugger) is not made up for.
constexpr double kLongestFrame = 0.1;
// No phone or tablet screen comes near this; a larger size is a caller's mistake.
constexpr int kLargestView = 16384;

// Created with the library and kept until the process ends, as the engine expects
// of its application object.
AppShell& appShell() {
  static AppShell app;
  return app;
}

}  // namespace

// What the view shows: the running scene drawn over black, each frame.
class FramePicture {
 public:
  FramePicture() : picture_(engine::Texture::create(kPictureWidth, kPictureHeight)) {
    picture_->retain();
    picture_->clear({0, 0, 0, 255});
  }
  ~FramePicture() { picture_->release(); }
  FramePicture(const FramePicture&) = delete;
  FramePicture& operator=(const FramePicture&) = delete;

  void draw(engine::Scene* scene) {
    engine::Compositor c(picture_);
    c.clear({0, 0, 0, 255});
    if (scene) c.drawTree(scene);
  }
  const engine::Texture& texture() const { return *picture_; }

 private:
  engine::Texture* picture_;
};

Letterbox Letterbox::forView(float width, float height) {
  Letterbox box;
  box.scale = std::min(width / kPictureWidth, height / kPictureHeight);
  if (!(box.scale > 0)) box.scale = 1;
  box.left = (width - kPictureWidth * box.scale) / 2;
  box.top = (height - kPictureHeight * box.scale) / 2;
  return box;
}

engine::Vec2 Letterbox::toPicture(engine::Vec2 view) const {
  return {(view.x - left) / scale, (view.y - top) / scale};
}

NativeGame::NativeGame() {
  engine::Engine::get().setApplication(&appShell());
}

NativeGame& NativeGame::get() {
  static NativeGame game;
  return game;
}

bool NativeGame::start(const std::string& assetFolder, const std::string& writableFolder, int width, int height) {
  if (started_) {
    engine::log("android: the game is running already; start ignored");
    return false;
  }
  if (width <= 0 || height <= 0 || width > kLargestView || height > kLargestView) {
    engine::log("android: refused a view of %d x %d pixels", width, height);
    return false;
  }
  if (assetFolder.empty() || writableFolder.empty()) {
    engine::log("android: start needs an asset folder and a writable folder");
    return false;
  }
  engine::Files::get().setAssetRoot(assetFolder);
  engine::Files::get().setWritableFolder(writableFolder);

  engine::Engine& e = engine::Engine::get();
  e.reset();
  frame_ = engine::Size(static_cast<float>(width), static_cast<float>(height));
  letterbox_ = Letterbox::forView(frame_.width, frame_.height);
  // As on every platform, the view exists before the game launches.
  e.setRenderView(engine::RenderView::create("glacette", frame_));
  picture_ = new FramePicture();
  e.setDrawHook([picture = picture_](engine::Scene* scene) { picture->draw(scene); });
  e.setApplication(&appShell());
  started_ = true;
  paused_ = false;
  if (!e.launch()) {
    engine::log("android: the game refused to launch");
    stop();
    return false;
  }
  return true;
}

bool NativeGame::frame(double seconds) {
  if (!started_) return false;
  engine::Engine& e = engine::Engine::get();
  if (e.hasEnded()) return false;
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  e.mainLoop(std::min(seconds, kLongestFrame));
  return !e.hasEnded();
}

void NativeGame::touches(TouchPhase phase, const std::vector<std::pair<int, engine::Vec2>>& viewPixels) {
  if (!started_ || viewPixels.empty()) return;
  engine::Engine& e = engine::Engine::get();
  // The engine stretches its design space over the whole view; the view shows the
  // picture letterboxed, so a touch goes through the letterbox and back out.
  std::vector<std::pair<int, engine::Vec2>> mapped;
  mapped.reserve(viewPixels.size());
  for (const auto& [id, view] : viewPixels) {
    engine::Vec2 p = letterbox_.toPicture(view);
    mapped.emplace_back(id, engine::Vec2{p.x * frame_.width / kPictureWidth, p.y * frame_.height / kPictureHeight});
  }
  switch (phase) {
    case TouchPhase::Began:
      e.touchesBegan(mapped);
      break;
    case TouchPhase::Moved:
      e.touchesMoved(mapped);
      break;
    case TouchPhase::Ended:
      e.touchesEnded(mapped);
      break;
    case TouchPhase::Cancelled:
      e.touchesCancelled(mapped);
      break;
  }
}

void NativeGame::backKey() {
  if (!started_) return;
  engine::Engine& e = engine::Engine::get();
  e.keyPressed(engine::KeyCode::Back);
  e.keyReleased(engine::KeyCode::Back);
}

void NativeGame::pause() {
  if (!started_ || paused_) return;
  paused_ = true;
  engine::Engine::get().enterBackground();
}

void NativeGame::resume() {
  if (!started_ || !paused_) return;
  paused_ = false;
  engine::Engine::get().enterForeground();
}

void NativeGame::stop() {
  if (!started_) return;
  started_ = false;
  paused_ = false;
  engine::Engine& e = engine::Engine::get();
  e.reset();
  delete picture_;
  picture_ = nullptr;
  engine::TextureCache::get().removeAllTextures();
  engine::AudioEngine::get().shutdown();
}

bool NativeGame::copyPixels(uint8_t* out, size_t capacity) const {
  if (!picture_ || !out || capacity < kPictureBytes) return false;
  const uint32_t* in = picture_->texture().pixels();
  for (size_t i = 0; i < size_t{kPictureWidth} * kPictureHeight; ++i) {
    uint32_t argb = in[i];
    out[4 * i + 0] = static_cast<uint8_t>(argb >> 16);
    out[4 * i + 1] = static_cast<uint8_t>(argb >> 8);
    out[4 * i + 2] = static_cast<uint8_t>(argb);
    out[4 * i + 3] = static_cast<uint8_t>(argb >> 24);
  }
  return true;
}

}  // namespace android_face
