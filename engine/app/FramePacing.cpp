#include "engine/app/FramePacing.h"

#include <algorithm>

namespace engine {

void FramePacing::frameAt(double nowMs, bool followsAFrame) {
  const double gap = nowMs - last_;
  const bool known = last_ >= 0 && followsAFrame && gap > 0;
  last_ = nowMs;
  if (!known) return;
  // Frames come on the display's beat or a whole number of beats late: the shortest
  // gap of the last two seconds is the beat (a display that slows down shows it then).
  gaps_[nextGap_] = gap;
  nextGap_ = (nextGap_ + 1) % kBeats;
  gapCount_ = std::min(gapCount_ + 1, kBeats);
  const double shortest = *std::min_element(gaps_.begin(), gaps_.begin() + static_cast<std::ptrdiff_t>(gapCount_));
  beat_ = std::clamp(shortest, kShortestBeatMs, kLongestBeatMs);
  if (gap > beat_ * 1.5)
    share_ = std::max(0.25, share_ * 0.5);
  else
    share_ = std::min(1.0, share_ + 0.02);
}

double FramePacing::budgetMs() const {
  // Of each beat, the browser keeps some for itself in any case.
  return std::min(kMostMs, 0.6 * beat_) * share_;
}

}  // namespace engine
