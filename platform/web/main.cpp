// The browser page's program: the game on the page's one thread, a frame per
// animation frame of the browser, the picture put into the page's canvas. The
// page (page/glacette-page.js) turns touches, the mouse, keys, the Back button and
// the page being hidden into the calls below, all in design units.
#include <emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/html5.h>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "AssetPlan.h"
#include "WebHost.h"
#include "app/AppShell.h"
#include "engine/app/Engine.h"
#include "engine/app/FramePacing.h"
#include "engine/app/FrameTimes.h"
#include "engine/app/RenderView.h"
#include "engine/app/Script.h"
#include "engine/app/Transition.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ParticleEmitter.h"
#include "engine/render/Compositor.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Workers.h"
#include "engine/system/Files.h"
#include "engine/system/Log.h"
#include "engine/system/Random.h"

extern "C" {
// page/library.js
// `rects`: `count` rectangles of the frame to put into the canvas, x, y, w, h each.
void glacette_present(const uint8_t* rgba, int width, int height, const int* rects, int count);
void glacette_frame_time(const char* screen, double update, double draw);
// A piece of the page's work that ran past a long task's 50 ms: what it was, on which screen.
void glacette_slow(const char* what, const char* screen, double ms);
void glacette_shot(const char* name);
// page/glacette-page.js fetches the assets while the game runs: whether a file is
// still on its way (and a picture's size), and whether the game is holding for one.
int glacette_awaited(const char* path, int* width, int* height);
void glacette_holding(int holding);
}

namespace {

constexpr int kWidth = 768, kHeight = 1024;
constexpr double kLongestFrame = 0.1;  // a stall (a busy tab, a debugger) is not made up
// While waiting for pictures, or while nothing moves, what a frame gives to decoding;
// a frame that plays takes what its pacing gives.
constexpr double kSpareMs = 10;

struct Page {
  engine::Texture* picture = nullptr;
  // What the last frame drew: the next draws, and presents, only what changed.
  engine::FrameMemory memory;
  // Draws made, and the count at the last present: frames drawn and never shown
  // (a script played at once) leave the canvas behind, and it is given all.
  unsigned long draws = 0, presentedAt = ~0ul;
  std::vector<uint8_t> rgba;
  AppShell app;
  // Tests and the benchmark step the clock themselves, as the headless runner does.
  bool manual = false;
  bool background = false;
  bool input = true;  // since the last frame: the next one is drawn even if nothing moves
  double lastTime = -1;
  unsigned long shown = ~0ul;
  double drawMs = 0;
  // Nothing moves and nothing is left to decode: no animation frames are asked
  // for until input, a change of visibility or the next timer wakes the loop.
  bool sleeping = false;
  long wakeTimer = 0;
  bool holding = false;
  // Of a frame that plays, what the game and the work ahead may take together.
  engine::FramePacing pacing;
  bool playedLast = false;
  int startStep = 0;
  int fontPiece = 0;
};

Page& page() {
  static Page p;
  return p;
}

void draw(engine::Scene* scene) {
  Page& p = page();
  const double start = emscripten_get_now();
  engine::Compositor c(p.picture);
  c.drawFrame(scene, {0, 0, 0, 255}, &p.memory);
  ++p.draws;
  p.drawMs = emscripten_get_now() - start;
}

// The frame is opaque, so premultiplied and straight alpha agree; only the byte
// order differs: ARGB words are B, G, R, A in memory, a canvas wants R, G, B, A.
// Only the rectangles the frame drew anew are turned and put into the canvas,
// which keeps the rest from the frames before.
void present() {
  Page& p = page();
  const uint32_t* src = p.picture->pixels();
  auto* dst = reinterpret_cast<uint32_t*>(p.rgba.data());
  std::vector<int> rects;
  const bool behind = p.presentedAt == ~0ul || p.draws != p.presentedAt + 1;
  p.presentedAt = p.draws;
  const std::vector<engine::PixelRect> all{{0, 0, kWidth, kHeight}};
  for (const engine::PixelRect& r : behind ? all : p.memory.damage()) {
    rects.insert(rects.end(), {r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0});
    for (int y = r.y0; y < r.y1; ++y) {
      const size_t row = static_cast<size_t>(y) * kWidth;
      int x = r.x0;
#if defined(__wasm_simd128__)
      // Four pixels a step: the swap of red and blue is one byte shuffle.
      for (; x + 4 <= r.x1; x += 4) {
        const v128_t v = wasm_v128_load(src + row + x);
        wasm_v128_store(dst + row + x, wasm_i8x16_shuffle(v, v, 2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15));
      }
#endif
      for (; x < r.x1; ++x) {
        const uint32_t v = src[row + x];
        dst[row + x] = (v & 0xff00ff00u) | ((v >> 16) & 0xffu) | ((v & 0xffu) << 16);
      }
    }
  }
  glacette_present(p.rgba.data(), kWidth, kHeight, rects.data(), static_cast<int>(rects.size() / 4));
}

// A screen reached before its pictures arrived waits for them with the last frame
// on the canvas and the page's small progress sign over it, never drawn blank.
bool holdForPictures() {
  Page& p = page();
  const bool now = engine::TextureCache::get().waitingForPictures();
  if (now != p.holding) {
    p.holding = now;
    p.input = true;
    glacette_holding(now ? 1 : 0);
  }
  return now;
}

// One engine frame of dt seconds, shown if it drew anything.
void frame(double dt) {
  Page& p = page();
  engine::Engine& e = engine::Engine::get();
  const double start = emscripten_get_now();
  engine::frametimes::beginFrame();
  p.drawMs = 0;
  e.mainLoop(dt);
  const double total = emscripten_get_now() - start;
  if (e.frames() == p.shown) return;
  p.shown = e.frames();
  glacette_frame_time(engine::Engine::screenName(e.getRunningScene()).c_str(), total - p.drawMs, p.drawMs);
  if (!holdForPictures()) present();
  e.frameShown();
}

EM_BOOL animationFrame(double now, void*);

// Names a piece of work that held the page up, for the benchmark to say where long tasks
// come from: one over `atLeastMs` (a long task's 50 ms, or less for a piece that with
// the browser's own work beside it makes one).
struct SlowWatch {
  const char* what;
  double atLeastMs;
  double start = emscripten_get_now();
  explicit SlowWatch(const char* w, double atLeast = 50) : what(w), atLeastMs(atLeast) {}
  ~SlowWatch() {
    const double ms = emscripten_get_now() - start;
    if (ms > atLeastMs)
      glacette_slow(what, engine::Engine::screenName(engine::Engine::get().getRunningScene()).c_str(), ms);
  }
};

void wake(void* = nullptr) {
  Page& p = page();
  if (!p.sleeping) return;
  p.sleeping = false;
  if (p.wakeTimer) emscripten_clear_timeout(p.wakeTimer);
  p.wakeTimer = 0;
  emscripten_request_animation_frame_loop(animationFrame, nullptr);
}

// Ends the animation-frame loop (the caller returns false) until wake(); a timer
// due in `seconds` wakes it a little early, so its frame still lands on time.
void sleepFor(double seconds) {
  Page& p = page();
  p.sleeping = true;
  constexpr double kEarlyMs = 20;
  if (seconds < 1e6) p.wakeTimer = emscripten_set_timeout(wake, std::max(0.0, seconds * 1000.0 - kEarlyMs), nullptr);
}

EM_BOOL animationFrame(double now, void*) {
  SlowWatch watch("frame", 25);
  Page& p = page();
  engine::Engine& e = engine::Engine::get();
  p.pacing.frameAt(now, p.playedLast);
  p.playedLast = false;
  if (p.manual) {
    // The stepped clock is the test's; pictures it holds for go on decoding.
    if (holdForPictures()) engine::runBackgroundSlice(kSpareMs);
    return EM_TRUE;
  }
  if (holdForPictures()) {
    p.lastTime = now;  // the time spent waiting is not played
    engine::runBackgroundSlice(kSpareMs);  // the pictures it waits for may be decoding
    return EM_TRUE;
  }
  // After a stop the time spent stopped is not a frame.
  if (e.takeClockReset() || p.lastTime < 0) p.lastTime = now;
  const double since = (now - p.lastTime) / 1000.0;
  const double idle = e.idleFor();
  if (!p.input && e.isAnimating() && idle - since > 0.001) {
    // Nothing moves and no timer is due: the frame on screen stays, and the
    // spare time goes to the pictures the next screen will need. With none
    // left, the page sleeps as the window does, asking for no frames at all.
    if (engine::runBackgroundSlice(kSpareMs)) return EM_TRUE;
    sleepFor(idle - since);
    return EM_FALSE;
  }
  p.input = false;
  // A stall while things move is not made up; time spent idle until a timer is.
  const double dt = std::clamp(since, 0.0, std::max(kLongestFrame, idle < 1e6 ? idle : 0.0));
  p.lastTime = now;
  const double start = emscripten_get_now();
  frame(dt);
  p.playedLast = true;
  // The page has one thread: what would decode ahead beside the frames decodes in
  // what is left of this one.
  const double left = p.pacing.budgetMs() - (emscripten_get_now() - start);
  if (left > 0.5) engine::runBackgroundSlice(left);
  return EM_TRUE;
}

std::vector<std::pair<int, engine::Vec2>> one(int id, float x, float y) {
  return {{id, engine::Vec2{x, y}}};
}

// Start-up in slices, each a task of its own, so the page answers all along:
// the sound device, each of the title's pictures, the fonts, the warm-up, the
// launch, the first frame.
void startUp(void*) {
  static const char* const kSteps[] = {"start-up: sound and host", "start-up: title pictures", "start-up: fonts",
                                       "start-up: warm-up",        "start-up: launch",         "start-up: first frame"};
  Page& p = page();
  SlowWatch watch(kSteps[std::min(p.startStep, 5)]);
  engine::Engine& e = engine::Engine::get();
  switch (p.startStep) {
    case 0:
      engine::AudioEngine::useBackend(engine::Backend::Mixer);
      WebHost::install();
      engine::TextureCache::get().setHoldForDecoding(true);
      AppShell::preloadFirstScreen();
      break;
    case 1:
      // A few rows of the title's pictures a slice.
      if (engine::runBackgroundSlice(kSpareMs)) {
        emscripten_set_timeout(startUp, 0, nullptr);
        return;
      }
      break;
    case 2:
      // A piece a slice.
      if (AppShell::prepareFonts(p.fontPiece++)) {
        emscripten_set_timeout(startUp, 0, nullptr);
        return;
      }
      break;
    case 3:
      // The browser compiles each function of the module at its first call. The
      // sparkles' code is first called while the last step is being built, and
      // compiling it there took 13 of that frame's 40 ms at 4x: compiled now, in
      // a task of its own, it costs the child nothing.
      engine::ParticleEmitter::warmUp();
      break;
    case 4:
      if (!e.launch()) {
        engine::log("the game refused to start");
        return;
      }
      // A picture the game writes goes between frames as in a window; tests on the
      // stepped clock have it written at once, as the headless runner does.
      if (!p.manual) engine::setOffFrameWorkInBackground(true);
      break;
    default:
      e.setDrawHook(draw);
      e.setPlatformPresents(true);
      frame(0);
      emscripten_request_animation_frame_loop(animationFrame, nullptr);
      return;
  }
  ++p.startStep;
  emscripten_set_timeout(startUp, 0, nullptr);
}

}  // namespace

extern "C" {

// phase: 0 began, 1 moved, 2 ended, 3 cancelled. x, y: design units from the top left.
EMSCRIPTEN_KEEPALIVE void glacette_touch(int phase, int id, float x, float y) {
  SlowWatch watch("touch");
  engine::Engine& e = engine::Engine::get();
  page().input = true;
  wake();
  switch (phase) {
    case 0:
      e.touchesBegan(one(id, x, y));
      break;
    case 1:
      e.touchesMoved(one(id, x, y));
      break;
    case 2:
      e.touchesEnded(one(id, x, y));
      break;
    default:
      e.touchesCancelled(one(id, x, y));
      break;
  }
}

EMSCRIPTEN_KEEPALIVE void glacette_back_key(int down) {
  page().input = true;
  wake();
  if (down)
    engine::Engine::get().keyPressed(engine::KeyCode::Back);
  else
    engine::Engine::get().keyReleased(engine::KeyCode::Back);
}

EMSCRIPTEN_KEEPALIVE void glacette_visible(int visible) {
  Page& p = page();
  if (p.background == !visible) return;
  p.background = !visible;
  p.input = true;
  wake();
  if (visible)
    engine::Engine::get().enterForeground();
  else
    engine::Engine::get().enterBackground();
}

// For the page: something outside the game changed what the next frame shows
// (a file arrived): a sleeping loop takes frames again.
EMSCRIPTEN_KEEPALIVE void glacette_wake() {
  page().input = true;
  wake();
}

// Tests and the benchmark: run `seconds` of frames at once, as the headless runner
// does. Returns the time not run because the game holds for its pictures.
EMSCRIPTEN_KEEPALIVE double glacette_advance(double seconds) {
  constexpr double kFrame = engine::ScriptPlayer::kFrame;
  double left = seconds;
  for (;;) {
    // Pictures decoding in slices are what it holds for: they are finished first, as no time passes.
    while (holdForPictures() && engine::runBackgroundSlice(kSpareMs)) {
    }
    if (left <= 1e-9 || engine::Engine::get().hasEnded() || holdForPictures()) break;
    const double dt = left < kFrame + 1e-9 ? left : kFrame;
    frame(dt);
    left -= dt;
  }
  return left > 1e-9 && !engine::Engine::get().hasEnded() ? left : 0;
}

// Tests and the benchmark: plays a script of the headless runner's kind on the stepped
// clock, to reach a late screen quickly; its shots go to the page's onShot. False when
// it does not parse.
EMSCRIPTEN_KEEPALIVE int glacette_play_script(const char* text) {
  engine::ScriptParse parsed = engine::parseScript(text ? text : "");
  if (!parsed.ok()) {
    engine::log("script: %s", parsed.error.c_str());
    return 0;
  }
  // Its frames are shot as they are drawn, so a picture still decoding is finished at once.
  engine::TextureCache::get().setHoldForDecoding(false);
  engine::ScriptPlayer::play(parsed.commands, [](const std::string& name) {
    // What the last frame drew, as the headless runner's shots are.
    draw(engine::Engine::get().getRunningScene());
    present();
    glacette_shot(name.c_str());
  });
  engine::TextureCache::get().setHoldForDecoding(true);
  page().shown = ~0ul;
  present();
  return 1;
}

// The running screen's class ("MainScreen", "PlayArea_3"); "transition" while one runs.
EMSCRIPTEN_KEEPALIVE const char* glacette_screen() {
  static std::string name;
  engine::Scene* running = engine::Engine::get().getRunningScene();
  name = dynamic_cast<engine::TransitionScene*>(running) ? "transition" : engine::Engine::screenName(running);
  return name.c_str();
}

// The page: a file it fetched is in the file system now.
EMSCRIPTEN_KEEPALIVE void glacette_arrived(const char* path) {
  SlowWatch watch("a file arrived");
  engine::TextureCache::get().arrived(path);
  page().input = true;
  holdForPictures();
  // A sleeping page would leave what arrived undecoded until the next touch, and the
  // screen that needs it would then decode it on its first frame.
  wake();
}

EMSCRIPTEN_KEEPALIVE double glacette_time() {
  return engine::Engine::get().time();
}

EMSCRIPTEN_KEEPALIVE int glacette_animating() {
  return engine::Engine::get().isAnimating() ? 1 : 0;
}

}  // extern "C"

int main(int argc, char** argv) {
  // The build asks for the screens' pictures to pack the assets by (under node).
  if (argc > 1 && std::string(argv[1]) == "--asset-plan") {
    std::fputs(assetPlanJson().c_str(), stdout);
    return 0;
  }
  Page& p = page();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--manual") p.manual = true;
    if (a == "--frame-times" && i + 1 < argc) engine::frametimes::open(argv[++i]);
    if (a == "--seed" && i + 1 < argc) engine::seedRandom(static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10)));
  }
  engine::Files::get().setAssetRoot("/assets");
  engine::Files::get().setAwaitedLookup([](const std::string& full, int& w, int& h) {
    return glacette_awaited(full.c_str(), &w, &h) != 0;
  });
  // The page keeps nothing between visits: the pictures live in memory.
  engine::Files::get().setWritableFolder("/writable");
  engine::Engine& e = engine::Engine::get();
  // A page is closed by its reader, not by the game: the title's back key keeps the title.
  e.setEndAllowed(false);
  e.setRenderView(engine::RenderView::create("glacette", {kWidth, kHeight}));
  p.picture = engine::Texture::create(kWidth, kHeight);
  p.picture->retain();
  p.rgba.resize(static_cast<size_t>(kWidth) * kHeight * 4);
  e.setApplication(&p.app);
  emscripten_set_timeout(startUp, 0, nullptr);
  return 0;
}
