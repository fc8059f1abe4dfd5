#include "Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/app/Engine.h"
#include "engine/app/FrameTimes.h"
#include "engine/app/RenderView.h"
#include "engine/render/Png.h"
#include "engine/system/Files.h"
#include "engine/render/Present.h"
#include "engine/render/Workers.h"
#include "engine/system/Log.h"

namespace desktop {

namespace {

constexpr double kLongestFrame = 0.1;  // a stall (a drag of the window, a debugger) is not made up
constexpr int kDefaultRefresh = 60;
constexpr Uint32 kIdleWaitMs = 100;  // while the game is stopped, wake now and then to notice the end

bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// The game's icon from its assets (made by tools/art). Without it the window
// simply keeps the desktop's default icon.
void setIcon(SDL_Window* window) {
  engine::PixelData icon;
  if (!engine::readPng(engine::Files::get().fullPathForFilename("icon_256.png"), icon)) return;
  // SDL wants straight alpha; the engine keeps its pixels premultiplied.
  for (uint32_t& px : icon.pixels) {
    const uint32_t a = px >> 24;
    if (a == 0 || a == 255) continue;
    auto channel = [&](int shift) { return std::min<uint32_t>(255, (((px >> shift) & 0xff) * 255 + a / 2) / a); };
    px = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.pixels.data(), icon.width, icon.height, 32,
                                                            icon.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace

bool Window::displayAvailable() {
  return envSet("DISPLAY") || envSet("WAYLAND_DISPLAY") || envSet("SDL_VIDEODRIVER");
}

Window::~Window() {
  close();
}

void Window::close() {
  if (screen_) SDL_DestroyTexture(screen_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  // Only video: the audio backend keeps its own part of SDL.
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  screen_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  videoStarted_ = false;
}

bool Window::open(const std::string& title, engine::Size design) {
  // SDL would otherwise turn each touch into a mouse click too (and each click
  // into a touch): one tap would arrive twice. Both are mapped here instead.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    engine::log("no window: %s", SDL_GetError());
    return false;
  }
  videoStarted_ = true;
  // When the display named cannot be reached SDL moves on to drivers that show
  // nothing; a window nobody sees (and nobody can close) is worse than a headless run.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!envSet("SDL_VIDEODRIVER") && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
    engine::log("no display to open a window on (only the %s video driver)", driver.c_str());
    close();
    return false;
  }

  // Portrait, at 90% of the usable height (or width, on a narrow screen), at the design's aspect.
  int w = static_cast<int>(design.width), h = static_cast<int>(design.height);
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    const double aspect = design.width / design.height;
    h = static_cast<int>(usable.h * 0.9);
    w = static_cast<int>(std::lround(h * aspect));
    if (w > usable.w * 0.9) {
      w = static_cast<int>(usable.w * 0.9);
      h = static_cast<int>(std::lround(w / aspect));
    }
  }
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    engine::log("cannot open the window: %s", SDL_GetError());
    close();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 96, 128);
  setIcon(window_);
  // The frame is drawn on the CPU, so the window's own pixels (shared memory on X11)
  // show it without the 50 to 80 ms a GL renderer takes to start, and as fast per
  // frame. GLACETTE_PRESENT=renderer picks SDL's renderer instead.
  const char* how = std::getenv("GLACETTE_PRESENT");
  useSurface_ = !(how && std::string(how) == "renderer");
  // Left to itself SDL backs the window surface with a GL texture, which is the slow start again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (useSurface_ && !SDL_GetWindowSurface(window_)) {
    engine::log("no window surface (%s); using a renderer", SDL_GetError());
    useSurface_ = false;
  }
  if (!useSurface_ && !openRenderer(design)) {
    close();
    return false;
  }
  SDL_DisplayMode mode;
  int refresh = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : kDefaultRefresh;
  refreshPeriod_ = 1.0 / refresh;
  SDL_GetWindowSize(window_, &windowW_, &windowH_);
  drawableSize();
  engine::Engine::get().setRenderView(
      engine::RenderView::create("glacette", {static_cast<float>(drawableW_), static_cast<float>(drawableH_)}));
  engine::log("window %dx%d (drawable %dx%d) on %s, %d Hz%s, %s", windowW_, windowH_, drawableW_, drawableH_,
              driver.c_str(), refresh, vsync_ ? ", vsync" : "", useSurface_ ? "window surface" : "renderer");
  return true;
}

bool Window::openRenderer(engine::Size design) {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    engine::log("cannot draw in the window: %s", SDL_GetError());
    return false;
  }
  SDL_RendererInfo info;
  vsync_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  // The engine's pixels are premultiplied ARGB in native order, which is what SDL
  // calls ARGB8888; the frame is opaque, so no blending is involved.
  screen_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                              static_cast<int>(design.width), static_cast<int>(design.height));
  if (!screen_) {
    engine::log("cannot make the window's picture: %s", SDL_GetError());
    return false;
  }
  SDL_SetTextureBlendMode(screen_, SDL_BLENDMODE_NONE);
  return true;
}

void Window::drawableSize() {
  if (renderer_)
    SDL_GetRendererOutputSize(renderer_, &drawableW_, &drawableH_);
  else if (SDL_Surface* surface = SDL_GetWindowSurface(window_))
    drawableW_ = surface->w, drawableH_ = surface->h;
  else
    SDL_GetWindowSize(window_, &drawableW_, &drawableH_);
}

// --- the loop --------------------------------------------------------------------------

void Window::run(const engine::Texture& picture) {
  engine::Engine& e = engine::Engine::get();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  Uint64 lastDone = last;
  const Uint64 start = last;
  const unsigned long firstFrame = e.frames();
  unsigned long shown = firstFrame;
  e.setPlatformPresents(true);
  // Frames keep real time: pictures are written beside them.
  engine::setOffFrameWorkInBackground(true);
  while (!quit_ && !e.hasEnded()) {
    SDL_Event event;
    bool waited = false;
    if (!e.isAnimating()) {
      // Stopped (in the background): sleep until something happens instead of spinning.
      if (SDL_WaitEventTimeout(&event, kIdleWaitMs)) handle(event);
    } else if (!needsPresent_) {
      // Nothing moves: the frame would be the one on screen. Sleep until input or
      // the next timer instead of drawing it again.
      const double since = static_cast<double>(SDL_GetPerformanceCounter() - last) / frequency;
      const double left = e.idleFor() - since;
      if (left > 0.001) {
        const auto ms = static_cast<Uint32>(std::min(left * 1000.0, static_cast<double>(kIdleWaitMs)));
        if (!SDL_WaitEventTimeout(&event, std::max<Uint32>(ms, 1))) continue;
        handle(event);
        waited = true;
      }
    }
    engine::frametimes::beginFrame();
    while (SDL_PollEvent(&event)) handle(event);
    flushTouches();
    if (quit_ || e.hasEnded()) break;
    Uint64 now = SDL_GetPerformanceCounter();
    // After a stop the time spent stopped is not a frame.
    if (e.takeClockReset()) last = now;
    // A stall while things move is not made up; time the engine slept through
    // waiting for a timer is, so the timer fires on time.
    const double idle = e.idleFor();
    double dt = std::min(static_cast<double>(now - last) / frequency, std::max(kLongestFrame, idle < 1e6 ? idle : 0));
    last = now;
    e.mainLoop(dt);

    const bool fresh = e.frames() != shown;
    shown = e.frames();
    if (fresh || needsPresent_) {
      present(picture, fresh);
      needsPresent_ = false;
    }
    if (fresh) e.frameShown();
    // Vsync is only a request: software renderers, virtual screens and hidden windows
    // present at once. A frame that came back much sooner than the screen's refresh
    // sleeps the rest, so the loop never spins; with a working vsync frames are a
    // refresh apart and nothing sleeps.
    Uint64 done = SDL_GetPerformanceCounter();
    double since = static_cast<double>(done - lastDone) / frequency;
    if (e.isAnimating() && !waited && since < refreshPeriod_ * 0.8) {
      SDL_Delay(static_cast<Uint32>((refreshPeriod_ - since) * 1000.0));
      done = SDL_GetPerformanceCounter();
    }
    lastDone = done;
  }
  e.setPlatformPresents(false);
  engine::setOffFrameWorkInBackground(false);
  const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
  engine::log("window closed: %lu frames in %.1f s", e.frames() - firstFrame, seconds);
}

void Window::present(const engine::Texture& picture, bool upload) {
  engine::Rect where{0, 0, static_cast<float>(drawableW_), static_cast<float>(drawableH_)};
  if (engine::RenderView* view = engine::Engine::get().getRenderView()) where = view->viewport();
  if (useSurface_) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || surface->format->BytesPerPixel != 4) return;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    engine::presentInto(picture, static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch, where);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window_);
    return;
  }
  if (upload && !picture.empty()) SDL_UpdateTexture(screen_, nullptr, picture.pixels(), picture.width() * 4);
  // The bars of a window that is not 3:4 are black, as the picture's own edges meet them.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_Rect shown{static_cast<int>(where.origin.x), static_cast<int>(where.origin.y), static_cast<int>(where.size.width),
                 static_cast<int>(where.size.height)};
  SDL_RenderCopy(renderer_, screen_, nullptr, shown.w > 0 && shown.h > 0 ? &shown : nullptr);
  SDL_RenderPresent(renderer_);
}

// --- events ------------------------------------------------------------------------------

void Window::handle(const SDL_Event& ev) {
  engine::Engine& e = engine::Engine::get();
  // Finger events of one phase in a row make one list; anything else ends the list first.
  if (ev.type != SDL_FINGERDOWN && ev.type != SDL_FINGERMOTION && ev.type != SDL_FINGERUP) flushTouches();
  switch (ev.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      onWindowEvent(ev);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      onKey(ev);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Touches are mapped on their own (the hints above); skip any that SDL still mirrors.
      if (ev.button.button != SDL_BUTTON_LEFT || ev.button.which == SDL_TOUCH_MOUSEID) break;
      mouseDown_ = true;
      SDL_CaptureMouse(SDL_TRUE);  // a drag that leaves the window still ends
      e.touchesBegan({{0, mouseToView(ev.button.x, ev.button.y)}});
      break;
    case SDL_MOUSEMOTION:
      if (!mouseDown_ || ev.motion.which == SDL_TOUCH_MOUSEID) break;
      e.touchesMoved({{0, mouseToView(ev.motion.x, ev.motion.y)}});
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev.button.button != SDL_BUTTON_LEFT || !mouseDown_ || ev.button.which == SDL_TOUCH_MOUSEID) break;
      mouseDown_ = false;
      SDL_CaptureMouse(SDL_FALSE);
      e.touchesEnded({{0, mouseToView(ev.button.x, ev.button.y)}});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      onFinger(ev);
      break;
    default:
      break;
  }
}

void Window::onWindowEvent(const SDL_Event& ev) {
  switch (ev.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_MAXIMIZED:
      // The window's state, not each event, decides: minimising sends both "minimised" and
      // "hidden", and a window manager may hide and show a new window while it frames it.
      setBackground(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
      needsPresent_ = true;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      sizeChanged();
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      needsPresent_ = true;
      break;
    case SDL_WINDOWEVENT_CLOSE:
      quit_ = true;
      break;
    default:
      break;
  }
}

void Window::setBackground(bool away) {
  if (away == background_) return;
  background_ = away;
  if (away)
    engine::Engine::get().enterBackground();
  else
    engine::Engine::get().enterForeground();
}

void Window::sizeChanged() {
  SDL_GetWindowSize(window_, &windowW_, &windowH_);
  // A resized window's surface is a new one, of the new size.
  drawableSize();
  // The design space stays; only the view pixels that touches arrive in change.
  if (engine::RenderView* view = engine::Engine::get().getRenderView())
    view->setFrameSize({static_cast<float>(drawableW_), static_cast<float>(drawableH_)});
  needsPresent_ = true;
}

void Window::onKey(const SDL_Event& ev) {
  const SDL_KeyboardEvent& k = ev.key;
  const bool down = ev.type == SDL_KEYDOWN;
  if (k.repeat) return;  // a held key is one press
  engine::Engine& e = engine::Engine::get();
  switch (k.keysym.sym) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
      if (down)
        e.keyPressed(engine::KeyCode::Back);
      else
        e.keyReleased(engine::KeyCode::Back);
      break;
    case SDLK_F11:
      if (down) toggleFullScreen();
      break;
    default:
      break;
  }
}

void Window::toggleFullScreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    engine::log("cannot switch full screen: %s", SDL_GetError());
  // Some window managers resize without a size event of their own.
  sizeChanged();
}

engine::Vec2 Window::mouseToView(int x, int y) const {
  // Mouse positions are in window units; on a high-density screen the drawable has more pixels.
  const float sx = windowW_ > 0 ? static_cast<float>(drawableW_) / windowW_ : 1.f;
  const float sy = windowH_ > 0 ? static_cast<float>(drawableH_) / windowH_ : 1.f;
  return {static_cast<float>(x) * sx, static_cast<float>(y) * sy};
}

// --- fingers -----------------------------------------------------------------------------

int Window::fingerId(FingerKey key, bool create) {
  if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
  if (!create) return -1;
  // The smallest free number from 1: ids stay small and are reused, as on a phone.
  int id = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& f) { return f.second == id; })) ++id;
  fingers_[key] = id;
  return id;
}

void Window::onFinger(const SDL_Event& ev) {
  const SDL_TouchFingerEvent& f = ev.tfinger;
  const FingerKey key{f.touchId, f.fingerId};
  // Finger positions are normalised to the window.
  engine::Vec2 view{f.x * static_cast<float>(drawableW_), f.y * static_cast<float>(drawableH_)};
  if (ev.type == SDL_FINGERDOWN) {
    queueTouch(Phase::Began, fingerId(key, true), view);
    return;
  }
  int id = fingerId(key, false);
  if (id < 0) return;  // began before the window saw it
  if (ev.type == SDL_FINGERMOTION) {
    queueTouch(Phase::Moved, id, view);
  } else {
    queueTouch(Phase::Ended, id, view);
    fingers_.erase(key);
  }
}

void Window::queueTouch(Phase phase, int id, engine::Vec2 view) {
  if (phase != pendingPhase_) flushTouches();
  pendingPhase_ = phase;
  for (auto& [pid, p] : pending_)
    if (pid == id) {
      // A finger that moved twice in one batch: only where it is now counts;
      // one that began or ended twice starts a new list, so no event is lost.
      if (phase == Phase::Moved) {
        p = view;
        return;
      }
      flushTouches();
      pendingPhase_ = phase;
      break;
    }
  pending_.emplace_back(id, view);
}

void Window::flushTouches() {
  if (pending_.empty()) {
    pendingPhase_ = Phase::None;
    return;
  }
  TouchList list;
  list.swap(pending_);
  Phase phase = pendingPhase_;
  pendingPhase_ = Phase::None;
  engine::Engine& e = engine::Engine::get();
  switch (phase) {
    case Phase::Began:
      e.touchesBegan(list);
      break;
    case Phase::Moved:
      e.touchesMoved(list);
      break;
    case Phase::Ended:
      e.touchesEnded(list);
      break;
    case Phase::None:
      break;
  }
}

}  // namespace desktop
