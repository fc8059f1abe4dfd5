// The game as an Android view drives it, with no JNI in sight: the activity's
// Java side reaches it through the natives in Natives.cpp. It owns the picture
// of the whole screen at design resolution, which the view presents with its
// aspect kept (letterboxed); touches arrive in view pixels and are mapped
// through that same letterbox.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Geometry.h"

namespace android_face {

// The picture handed to the view: 768 x 1024, RGBA bytes (premultiplied, as an
// Android bitmap of ARGB_8888 holds them), top row first.
inline constexpr int kPictureWidth = 768;
inline constexpr int kPictureHeight = 1024;
inline constexpr size_t kPictureBytes = size_t{kPictureWidth} * kPictureHeight * 4;

// Where the picture lands in a view of the given size: scaled to fit, centred.
struct Letterbox {
  float left = 0, top = 0, scale = 1;
  static Letterbox forView(float width, float height);
  // A view pixel as a picture pixel (origin top-left, y down); outside the
  // picture for a touch in the bars.
  engine::Vec2 toPicture(engine::Vec2 view) const;
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class NativeGame {
 public:
  static NativeGame& get();

  // Launches the game in a view of width x height pixels; false (and a log line)
  // when the folders or the size are unusable or the launch is refused.
  bool start(const std::string& assetFolder, const std::string& writableFolder, int width, int height);
  // One frame, `seconds` after the last one; false once the game has ended.
  bool frame(double seconds);
  // Several fingers at once: ids and view pixels.
  void touches(TouchPhase phase, const std::vector<std::pair<int, engine::Vec2>>& viewPixels);
  void backKey();
  void pause();
  void resume();
  // Ends the game and lets go of everything it holds; a later start begins afresh.
  void stop();
  // The last frame drawn, into `capacity` bytes at `out`; false when it does not fit.
  bool copyPixels(uint8_t* out, size_t capacity) const;

 private:
  // Hands the game's one application object to the engine, as the library loads.
  NativeGame();
  bool started_ = false;
  bool paused_ = false;
  Letterbox letterbox_;
  engine::Size frame_;
  class FramePicture* picture_ = nullptr;
};

}  // namespace android_face
