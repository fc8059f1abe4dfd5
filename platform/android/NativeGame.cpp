#include "platform/android/NativeGame.h"

#include <android/native_window.h>

#include <algorithm>
#include <cmath>

#include "app/AppShell.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioEngine.h"
#ifdef GLACETTE_AAUDIO
#include "engine/audio/AAudioBackend.h"
#endif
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

  // With the memory of the frame before, only what changed is drawn, as in a window.
  void draw(engine::Scene* scene) {
    engine::Compositor c(picture_);
    c.drawFrame(scene, {0, 0, 0, 255}, &memory_);
  }
  const engine::Texture& texture() const { return *picture_; }

 private:
  engine::Texture* picture_;
  engine::FrameMemory memory_;
};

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
  // As on every platform, the view exists before the game launches.
  e.setRenderView(engine::RenderView::create("glacette", engine::Size(static_cast<float>(width), static_cast<float>(height))));
  framesShown_ = 0;
  bytesCopied_ = 0;
  picture_ = new FramePicture();
  e.setDrawHook([picture = picture_](engine::Scene* scene) { picture->draw(scene); });
  e.setApplication(&appShell());
#ifdef GLACETTE_AAUDIO
  // The real sound: the device opens with the first sound the game asks for.
  engine::AudioEngine::useBackend(engine::Backend::Mixer);
  engine::AAudioBackend::hold(engine::AAudioBackend::Hold::Background, false);
#endif
  started_ = true;
  paused_ = false;
  if (!e.launch()) {
    engine::log("android: the game refused to launch");
    stop();
    return false;
  }
  return true;
}

engine::Rect NativeGame::layout(int width, int height, Insets insets) {
  engine::RenderView* view = started_ ? engine::Engine::get().getRenderView() : nullptr;
  if (!view) return {};
  if (width <= 0 || height <= 0 || width > kLargestView || height > kLargestView) {
    engine::log("android: refused a view of %d x %d pixels", width, height);
    return {};
  }
  view->setFrameSize(engine::Size(static_cast<float>(width), static_cast<float>(height)));
  view->setInsets(static_cast<float>(insets.left), static_cast<float>(insets.top), static_cast<float>(insets.right),
                  static_cast<float>(insets.bottom));
  return view->viewport();
}

bool NativeGame::frame(double seconds) {
  if (!started_) return false;
  engine::Engine& e = engine::Engine::get();
  if (e.hasEnded()) return false;
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  e.mainLoop(std::min(seconds, kLongestFrame));
  if (e.hasEnded()) return false;
  show();
  return true;
}

void NativeGame::setWindow(ANativeWindow* window) {
  if (window == window_) return;
  if (window) ANativeWindow_acquire(window);
  if (window_) ANativeWindow_release(window_);
  window_ = window;
  windowUsable_ = false;
  if (!window_) return;
  // Buffers of the design size: the display's own scaler stretches them to the
  // view, so the CPU writes each pixel of a frame once and scales nothing.
  if (ANativeWindow_setBuffersGeometry(window_, kPictureWidth, kPictureHeight, WINDOW_FORMAT_RGBX_8888) != 0) {
    engine::log("android: the surface refused %d x %d buffers; nothing is shown", kPictureWidth, kPictureHeight);
    return;
  }
  windowUsable_ = true;
}

// The frame into the surface's next buffer: the picture's pixels are 0xAARRGGBB
// words, the buffer's are R, G, B, X bytes, so each word has red and blue swapped
// on its way; one pass, the frame's one copy.
void NativeGame::show() {
  if (!window_ || !windowUsable_ || !picture_) return;
  ANativeWindow_Buffer buffer;
  if (ANativeWindow_lock(window_, &buffer, nullptr) != 0) return;
  const bool fits = buffer.width == kPictureWidth && buffer.height == kPictureHeight && buffer.stride >= buffer.width &&
                    (buffer.format == WINDOW_FORMAT_RGBX_8888 || buffer.format == WINDOW_FORMAT_RGBA_8888);
  if (fits) {
    const uint32_t* in = picture_->texture().pixels();
    for (int y = 0; y < kPictureHeight; ++y) {
      const uint32_t* __restrict from = in + static_cast<size_t>(y) * kPictureWidth;
      uint32_t* __restrict to = static_cast<uint32_t*>(buffer.bits) + static_cast<size_t>(y) * buffer.stride;
      for (int x = 0; x < kPictureWidth; ++x) {
        const uint32_t argb = from[x];
        to[x] = (argb & 0xff00ff00u) | ((argb >> 16) & 0xffu) | ((argb & 0xffu) << 16);
      }
    }
    bytesCopied_ += kPictureBytes;
    ++framesShown_;
  } else {
    engine::logOnce("android: the surface's buffer is %d x %d (format %d), not the picture's; nothing is shown",
                    buffer.width, buffer.height, buffer.format);
  }
  ANativeWindow_unlockAndPost(window_);
}

void NativeGame::touches(TouchPhase phase, const std::vector<std::pair<int, engine::Vec2>>& viewPixels) {
  if (!started_ || viewPixels.empty()) return;
  engine::Engine& e = engine::Engine::get();
  // View pixels as they are: the engine maps them through its viewport, the one
  // rectangle the picture is shown in.
  const auto& mapped = viewPixels;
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
#ifdef GLACETTE_AAUDIO
  engine::AAudioBackend::hold(engine::AAudioBackend::Hold::Background, true);
#endif
}

void NativeGame::resume() {
  if (!started_ || !paused_) return;
  paused_ = false;
#ifdef GLACETTE_AAUDIO
  engine::AAudioBackend::hold(engine::AAudioBackend::Hold::Background, false);
#endif
  engine::Engine::get().enterForeground();
}

void NativeGame::stop() {
  if (!started_) return;
  started_ = false;
  paused_ = false;
  if (framesShown_ > 0)
    engine::log("android: %lu frames shown, %llu bytes copied for each", framesShown_,
                static_cast<unsigned long long>(bytesCopied_ / framesShown_));
  setWindow(nullptr);
  engine::Engine& e = engine::Engine::get();
  e.reset();
  delete picture_;
  picture_ = nullptr;
  engine::TextureCache::get().removeAllTextures();
  engine::AudioEngine::get().shutdown();
}

}  // namespace android_face
