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
  if (w <= 0 || h <= 0) return;
  design_ = {w, h};
  policy_ = policy;
}

Rect RenderView::viewport() const {
  Size d = getDesignResolutionSize();
  if (policy_ == FitPolicy::ExactFit || d.width <= 0 || d.height <= 0 || frame_.width <= 0 || frame_.height <= 0)
    return {0, 0, frame_.width, frame_.height};
  const float scale = std::min(frame_.width / d.width, frame_.height / d.height);
  // Whole pixels, so the picture's edges are sharp and both bars are as even as they can be.
  const float w = std::round(d.width * scale), h = std::round(d.height * scale);
  return {std::floor((frame_.width - w) / 2), std::floor((frame_.height - h) / 2), w, h};
}

Vec2 RenderView::viewToDesign(Vec2 view) const {
  Size d = getDesignResolutionSize();
  Rect v = viewport();
  float sx = v.size.width > 0 ? d.width / v.size.width : 1;
  float sy = v.size.height > 0 ? d.height / v.size.height : 1;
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
