// The game as an Android view drives it, with no JNI in sight: the activity's
// Java side reaches it through the natives in Natives.cpp. The view hands over
// its size and its insets (system bars, cutout); the engine's render view says
// where the picture goes (RenderView::viewport()), the activity places the
// surface there, and touches arrive in view pixels, which the engine maps
// through that same rectangle. Each frame is copied once, straight into the
// surface's buffer, which the display scales to the rectangle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Geometry.h"

struct ANativeWindow;

namespace android_face {

// The surface's buffers: the design size, whatever the view's size.
inline constexpr int kPictureWidth = 768;
inline constexpr int kPictureHeight = 1024;
inline constexpr size_t kPictureBytes = size_t{kPictureWidth} * kPictureHeight * 4;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// The edges of a view the picture must keep clear of, in view pixels.
struct Insets {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class NativeGame {
 public:
  static NativeGame& get();

  // Launches the game in a view of width x height pixels; false (and a log line)
  // when the folders or the size are unusable or the launch is refused.
  bool start(const std::string& assetFolder, const std::string& writableFolder, int width, int height);
  // The view's size now, and its insets; the result is where the picture shows
  // (view pixels, y down), empty when refused.
  engine::Rect layout(int width, int height, Insets insets);
  // One frame, `seconds` after the last one, shown in the window if there is
  // one; false once the game has ended.
  bool frame(double seconds);
  // Several fingers at once: ids and view pixels.
  void touches(TouchPhase phase, const std::vector<std::pair<int, engine::Vec2>>& viewPixels);
  void backKey();
  void pause();
  void resume();
  // The surface frames go to; null when it is gone. The game holds its own
  // reference from here until the next call or stop.
  void setWindow(ANativeWindow* window);
  // Ends the game and lets go of everything it holds; a later start begins afresh.
  void stop();

  // Frames shown in the window since start, and the bytes the CPU copied for them.
  unsigned long framesShown() const { return framesShown_; }
  uint64_t bytesCopied() const { return bytesCopied_; }

 private:
  // Hands the game's one application object to the engine, as the library loads.
  NativeGame();
  void show();
  bool started_ = false;
  bool paused_ = false;
  class FramePicture* picture_ = nullptr;
  ANativeWindow* window_ = nullptr;
  bool windowUsable_ = false;
  unsigned long framesShown_ = 0;
  uint64_t bytesCopied_ = 0;
};

}  // namespace android_face
