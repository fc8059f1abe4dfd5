#include "engine/render/Compositor.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace engine {

namespace {

pixman_op_t operatorFor(BlendMode mode) {
  switch (mode) {
    case BlendMode::Additive:
      return PIXMAN_OP_ADD;
    case BlendMode::Erase:
      return PIXMAN_OP_OUT_REVERSE;
    case BlendMode::Normal:
      break;
  }
  return PIXMAN_OP_OVER;
}

bool nearInteger(double v) { return std::abs(v - std::round(v)) < 1e-3; }

// A copy of the picture with every channel multiplied by the colour: tints are rare
// and small (hints, particles), so a temporary copy costs less than a slower blend.
pixman_image_t* tinted(const Texture& t, Color3B c) {
  pixman_image_t* img = pixman_image_create_bits(PIXMAN_a8r8g8b8, t.width(), t.height(), nullptr, t.width() * 4);
  auto* dst = reinterpret_cast<uint32_t*>(pixman_image_get_data(img));
  const uint32_t* src = t.pixels();
  size_t n = static_cast<size_t>(t.width()) * t.height();
  uint32_t mr = c.r + 1u, mg = c.g + 1u, mb = c.b + 1u;
  for (size_t i = 0; i < n; ++i) {
    uint32_t p = src[i];
    dst[i] = (p & 0xff000000u) | ((((p >> 16) & 0xff) * mr >> 8) << 16) | ((((p >> 8) & 0xff) * mg >> 8) << 8) |
             ((p & 0xff) * mb >> 8);
  }
  return img;
}

}  // namespace

Compositor::Compositor(Texture* target) : target_(target) {}

void Compositor::clear(Color4B c) {
  if (target_) target_->clear(c);
}

void Compositor::pushClip(const Rect& worldRect) {
  Rect r = worldRect;
  if (!clips_.empty()) {
    const Rect& o = clips_.back();
    float x0 = std::max(r.minX(), o.minX()), y0 = std::max(r.minY(), o.minY());
    float x1 = std::min(r.maxX(), o.maxX()), y1 = std::min(r.maxY(), o.maxY());
    r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
  clips_.push_back(r);
}

void Compositor::popClip() {
  if (!clips_.empty()) clips_.pop_back();
}

void Compositor::drawTree(Node* root, const Affine& parentWorld) {
  if (root && target_ && !target_->empty()) root->visit(*this, parentWorld);
}

void Compositor::drawTexture(const Texture& texture, const Affine& contentToWorld, uint8_t opacity, Color3B color,
                             BlendMode mode) {
  if (!target_ || target_->empty() || texture.empty() || opacity == 0) return;
  const double targetH = target_->height();
  // Picture pixels (top row first) -> content space (y up) -> design space -> target pixels (top row first).
  Affine flipTexture{1, 0, 0, -1, 0, static_cast<double>(texture.height())};
  Affine flipTarget{1, 0, 0, -1, 0, targetH};
  Affine m = flipTarget * contentToWorld * flipTexture;
  double det = m.a * m.d - m.b * m.c;
  if (std::abs(det) < 1e-9) return;

  // The target pixels the picture can touch, cut to the target and the clip.
  Rect box = m.applyToRect({0, 0, texture.size().width, texture.size().height});
  double x0 = std::floor(box.minX()), y0 = std::floor(box.minY());
  double x1 = std::ceil(box.maxX()), y1 = std::ceil(box.maxY());
  x0 = std::max(x0, 0.0);
  y0 = std::max(y0, 0.0);
  x1 = std::min(x1, static_cast<double>(target_->width()));
  y1 = std::min(y1, targetH);
  if (!clips_.empty()) {
    const Rect& c = clips_.back();
    x0 = std::max(x0, std::floor(static_cast<double>(c.minX())));
    x1 = std::min(x1, std::ceil(static_cast<double>(c.maxX())));
    y0 = std::max(y0, std::floor(targetH - c.maxY()));
    y1 = std::min(y1, std::ceil(targetH - c.minY()));
  }
  if (x1 <= x0 || y1 <= y0) return;
  int dx = static_cast<int>(x0), dy = static_cast<int>(y0);
  int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);

  pixman_image_t* mask = nullptr;
  if (opacity < 255) {
    pixman_color_t alpha{0, 0, 0, static_cast<uint16_t>(opacity * 257)};
    mask = pixman_image_create_solid_fill(&alpha);
  }
  pixman_image_t* src = nullptr;
  bool plain = color == Color3B::white();
  pixman_op_t op = operatorFor(mode);
  bool translationOnly = std::abs(m.a - 1) < 1e-6 && std::abs(m.d - 1) < 1e-6 && std::abs(m.b) < 1e-6 &&
                         std::abs(m.c) < 1e-6;

  if (!plain) {
    src = tinted(texture, color);
  } else if (op == PIXMAN_OP_OVER && !mask && texture.isOpaque() && translationOnly) {
    // An opaque picture drawn whole replaces what is under it: a plain copy.
    src = pixman_image_ref(texture.opaqueImage());
    op = PIXMAN_OP_SRC;
  } else {
    // A header of our own over the shared pixels, so its transform never leaks to other draws.
    src = pixman_image_create_bits(PIXMAN_a8r8g8b8, texture.width(), texture.height(),
                                   const_cast<uint32_t*>(texture.pixels()), texture.width() * 4);
  }

  if (translationOnly) {
    // Unscaled and unturned: whole-pixel placement, no filtering, exact pixels.
    int sx = dx - static_cast<int>(std::lround(m.tx)), sy = dy - static_cast<int>(std::lround(m.ty));
    pixman_image_composite32(op, src, mask, target_->image(), sx, sy, 0, 0, dx, dy, w, h);
  } else {
    Affine inv = m.inverse();
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(inv.a);
    t.matrix[0][1] = pixman_double_to_fixed(inv.c);
    t.matrix[0][2] = pixman_double_to_fixed(inv.tx);
    t.matrix[1][0] = pixman_double_to_fixed(inv.b);
    t.matrix[1][1] = pixman_double_to_fixed(inv.d);
    t.matrix[1][2] = pixman_double_to_fixed(inv.ty);
    pixman_image_set_transform(src, &t);
    bool axisAligned = std::abs(m.b) < 1e-6 && std::abs(m.c) < 1e-6;
    bool exactScale = axisAligned && nearInteger(m.a) && nearInteger(m.d) && m.a > 0 && m.d > 0;
    pixman_image_set_filter(src, exactScale ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
    pixman_image_composite32(op, src, mask, target_->image(), dx, dy, 0, 0, dx, dy, w, h);
  }
  pixman_image_unref(src);
  if (mask) pixman_image_unref(mask);
}

// The walk of the tree lives beside the compositor so drawing has one home.
void Node::visit(Compositor& compositor, const Affine& parentWorld) {
  if (!isVisible()) return;
  Affine world = parentWorld * nodeToParentTransform();
  // Scaled to nothing: neither the node nor its children can show.
  if (std::abs(world.a * world.d - world.b * world.c) < 1e-12) return;
  const auto& kids = getChildren();
  size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) kids[i]->visit(compositor, world);
  draw(compositor, world);
  for (; i < kids.size(); ++i) kids[i]->visit(compositor, world);
}

}  // namespace engine
