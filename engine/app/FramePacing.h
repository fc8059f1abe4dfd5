// How much of a frame the game and its work ahead (pictures decoded a few rows at a
// time) may take on a host with one thread, learned from the display's own beat:
// the times at which the host's animation frames come.
//
// A fixed share fits one phone and not the next. A 120 Hz display gives half the
// time of a 60 Hz one, and on a slow phone the browser's own work for each frame
// (taking the picture, compositing the page) leaves the game less than it seems: a
// frame that comes a beat late says the last one took too much. The share then
// halves, and grows back a little with each frame on time.
#pragma once

#include <array>
#include <cstddef>

namespace engine {

class FramePacing {
 public:
  // What the game's frame and the work ahead together may take, at most (ms).
  static constexpr double kMostMs = 10;
  // The display's beat is never taken as shorter or longer than these (ms).
  static constexpr double kShortestBeatMs = 4, kLongestBeatMs = 50;

  // An animation frame came at `nowMs` (the host's clock). `followsAFrame`: the one
  // before it played a frame of the game and asked for this one at once (not after a
  // sleep or a wait, which say nothing about the display).
  void frameAt(double nowMs, bool followsAFrame);
  // The time for this frame's game and work ahead together (ms).
  double budgetMs() const;
  // The display's beat as seen so far (ms).
  double beatMs() const { return beat_; }
  // The share of the beat given, 1 when frames come on time.
  double share() const { return share_; }

 private:
  static constexpr size_t kBeats = 120;  // two seconds at 60 Hz
  std::array<double, kBeats> gaps_{};
  size_t gapCount_ = 0, nextGap_ = 0;
  double last_ = -1;
  double beat_ = 1000.0 / 60;
  double share_ = 1;
};

}  // namespace engine
