// The desktop window: a portrait SDL2 window that shows the engine's picture
// letterboxed (its aspect kept, black bars), paces the loop, and turns mouse,
// finger, key and window events into the engine's touches, back key and
// background/foreground calls. SDL stays inside the .cpp: the game sees only
// the engine.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/Texture.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
union SDL_Event;

namespace desktop {

class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Whether there is a display to open a window on: an X11 or Wayland session,
  // or a video driver named explicitly (SDL_VIDEODRIVER, e.g. "dummy" in tests).
  static bool displayAvailable();

  // Opens the window at 3:4, 90% of the display's usable height, and hands the
  // engine a render view of the window's drawable size (named "glacette", whatever
  // `title` the title bar shows), with the game's icon. False (and one log line)
  // when SDL cannot open it; nothing is left open then.
  bool open(const std::string& title, engine::Size design);

  // Runs frames until the window is closed or the game ends. `picture` is the
  // design-resolution frame the engine's draw hook fills; it is shown after each frame.
  void run(const engine::Texture& picture);

  // One SDL event, as the loop gets it; finger events are gathered into lists
  // until `flushTouches` (the end of each batch of events).
  void handle(const SDL_Event& event);
  void flushTouches();

 private:
  enum class Phase { None, Began, Moved, Ended };
  using TouchList = std::vector<std::pair<int, engine::Vec2>>;

  void close();
  void onWindowEvent(const SDL_Event& event);
  void onKey(const SDL_Event& event);
  void onFinger(const SDL_Event& event);
  void queueTouch(Phase phase, int id, engine::Vec2 view);
  using FingerKey = std::pair<int64_t, int64_t>;  // device, finger
  int fingerId(FingerKey finger, bool create);
  void setBackground(bool away);
  void sizeChanged();
  void toggleFullScreen();
  engine::Vec2 mouseToView(int x, int y) const;
  void present(const engine::Texture& picture, bool upload);
  bool openRenderer(engine::Size design);
  void drawableSize();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* screen_ = nullptr;
  // The window's own pixels, when the frame is presented without a renderer.
  bool useSurface_ = true;
  bool videoStarted_ = false;
  bool vsync_ = false;
  double refreshPeriod_ = 1.0 / 60;
  bool quit_ = false;
  bool background_ = false;
  bool mouseDown_ = false;
  bool needsPresent_ = true;
  int drawableW_ = 0, drawableH_ = 0;
  int windowW_ = 0, windowH_ = 0;

  // Touch screens name fingers with 64-bit ids per device; the engine wants small
  // ints, 0 being the mouse.
  std::map<FingerKey, int> fingers_;
  Phase pendingPhase_ = Phase::None;
  TouchList pending_;
};

}  // namespace desktop
