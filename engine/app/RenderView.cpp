/*
 * Converts between frame pixels and the design space. The viewport is worked out anew on each call
 * from the frame size, insets, design size and policy, so nothing has to be refreshed when one of
 * them changes. Both conversions go through that rectangle, which keeps touches aligned with the
 * picture.
 */
#include "engine/app/RenderView.h"

#include <algorithm>
#include <cmath>

namespace engine {

RenderView* RenderView::create(const std::string& name, Size framePixels) {
  auto* v = new RenderView(name, framePixels);
  v->autorelease();
  return v;
}

void RenderView::setDesignResolutionSize(float w, float h, FitPolicy policy) {
  // A zero or negative size leaves the earlier design and policy in force.
  if (w <= 0 || h <= 0) return;
  design_ = {w, h};
  policy_ = policy;
}

void RenderView::setInsets(float left, float top, float right, float bottom) {
  // NaN, infinite and negative insets count as 0, so they never reach the viewport's arithmetic.
  auto usable = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
  insetLeft_ = usable(left);
  insetTop_ = usable(top);
  insetRight_ = usable(right);
  insetBottom_ = usable(bottom);
}

Rect RenderView::viewport() const {
  Size d = getDesignResolutionSize();
  // Insets that leave nothing are a caller's mistake: the picture takes the whole frame.
  const float w0 = frame_.width - insetLeft_ - insetRight_, h0 = frame_.height - insetTop_ - insetBottom_;
  const Rect safe = w0 > 0 && h0 > 0 ? Rect{insetLeft_, insetTop_, w0, h0} : Rect{0, 0, frame_.width, frame_.height};
  if (policy_ == FitPolicy::ExactFit || d.width <= 0 || d.height <= 0 || safe.size.width <= 0 ||
      safe.size.height <= 0)
    return safe;
  // The smaller ratio lets the whole design fit: 768 x 1024 in a 1080 x 1920 frame without insets
  // scales by 1.40625 to 1080 x 1440, with 240 pixels left above and below.
  const float scale = std::min(safe.size.width / d.width, safe.size.height / d.height);
  // Whole pixels, so the picture's edges are sharp and both bars are as even as they can be.
  const float w = std::min(std::round(d.width * scale), safe.size.width);
  const float h = std::min(std::round(d.height * scale), safe.size.height);
  return {safe.origin.x + std::floor((safe.size.width - w) / 2), safe.origin.y + std::floor((safe.size.height - h) / 2),
          w, h};
}

Vec2 RenderView::viewToDesign(Vec2 view) const {
  Size d = getDesignResolutionSize();
  Rect v = viewport();
  float sx = v.size.width > 0 ? d.width / v.size.width : 1;
  float sy = v.size.height > 0 ? d.height / v.size.height : 1;
  // The y axis flips: the viewport's top edge gives d.height, its bottom edge 0. Points in the
  // bars are not clamped and land outside the design's range.
  return {(view.x - v.origin.x) * sx, d.height - (view.y - v.origin.y) * sy};
}

Vec2 RenderView::designToView(Vec2 design) const {
  Size d = getDesignResolutionSize();
  Rect v = viewport();
  float sx = d.width > 0 ? v.size.width / d.width : 1;
  float sy = d.height > 0 ? v.size.height / d.height : 1;
  return {v.origin.x + design.x * sx, v.origin.y + (d.height - design.y) * sy};
}

}  // namespace engine
