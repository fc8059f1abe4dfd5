#include "engine/app/RenderView.h"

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

Vec2 RenderView::viewToDesign(Vec2 view) const {
  Size d = getDesignResolutionSize();
  float sx = frame_.width > 0 ? d.width / frame_.width : 1;
  float sy = frame_.height > 0 ? d.height / frame_.height : 1;
  return {view.x * sx, d.height - view.y * sy};
}

Vec2 RenderView::designToView(Vec2 design) const {
  Size d = getDesignResolutionSize();
  float sx = d.width > 0 ? frame_.width / d.width : 1;
  float sy = d.height > 0 ? frame_.height / d.height : 1;
  return {design.x * sx, (d.height - design.y) * sy};
}

}  // namespace engine
