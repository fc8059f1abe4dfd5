#include "engine/render/Texture.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <atomic>

namespace engine {

uint32_t premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
  return (static_cast<uint32_t>(a) << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

Color4B unpremultiply(uint32_t p) {
  uint8_t a = static_cast<uint8_t>(p >> 24);
  if (a == 0) return {0, 0, 0, 0};
  auto un = [a](uint32_t c) { return static_cast<uint8_t>(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
  return {un((p >> 16) & 0xff), un((p >> 8) & 0xff), un(p & 0xff), a};
}

namespace {
// Pictures are made on decoding threads too.
uint64_t nextVersion() {
  static std::atomic<uint64_t> counter{0};
  return ++counter;
}
}  // namespace

Texture::Texture(int w, int h, std::vector<uint32_t> pixels)
    : width_(std::max(0, w)), height_(std::max(0, h)), pixels_(std::move(pixels)), version_(nextVersion()) {
  // A new picture's zeros in one fill (filling it element by element is three times
  // slower in WebAssembly, and a window-sized picture is 3 MB).
  if (pixels_.empty())
    pixels_ = std::vector<uint32_t>(static_cast<size_t>(width_) * height_);
  else
    pixels_.resize(static_cast<size_t>(width_) * height_, 0);
  if (!empty()) {
    image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, pixels_.data(), width_ * 4);
    opaqueImage_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, width_, height_, pixels_.data(), width_ * 4);
  }
}

Texture::Texture(int w, int h, Pending) : width_(std::max(0, w)), height_(std::max(0, h)), version_(nextVersion()) {}

bool Texture::takePixels(std::vector<uint32_t>&& pixels, bool opaque) {
  if (!pending() || pixels.size() != static_cast<size_t>(width_) * height_) return false;
  pixels_ = std::move(pixels);
  image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, pixels_.data(), width_ * 4);
  opaqueImage_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, width_, height_, pixels_.data(), width_ * 4);
  changed(opaque);
  return true;
}

Texture::~Texture() {
  if (image_) pixman_image_unref(image_);
  if (opaqueImage_) pixman_image_unref(opaqueImage_);
}

Texture* Texture::create(int width, int height) {
  auto* t = new Texture(width, height, std::vector<uint32_t>{});
  t->autorelease();
  return t;
}

Texture* Texture::createWithPixels(int width, int height, std::vector<uint32_t> pixels) {
  if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height) return nullptr;
  auto* t = new Texture(width, height, std::move(pixels));
  t->pixelsChanged();
  t->autorelease();
  return t;
}

void Texture::clear(Color4B c) {
  std::fill(pixels_.begin(), pixels_.end(), premultiply(c.r, c.g, c.b, c.a));
  opaque_ = c.a == 255;
  version_ = nextVersion();
}

void Texture::touched() { version_ = nextVersion(); }

float Texture::opaqueRadius() const {
  if (radiusVersion_ == version_) return opaqueRadius_;
  if (pixels_.empty()) return 0;
  // The nearest texel centre that is not opaque, those just outside the picture
  // included; a sample takes the four texels around it, all within a diagonal of
  // it, and the turned loop's fixed point drifts by a hundredth of a texel at most.
  const double cx = width_ / 2.0, cy = height_ / 2.0;
  double nearest = std::min(std::min(cx + 0.5, width_ + 0.5 - cx), std::min(cy + 0.5, height_ + 0.5 - cy));
  double nearest2 = nearest * nearest;
  if (!opaque_) {
    for (int y = 0; y < height_; ++y) {
      const double dy = y + 0.5 - cy;
      if (dy * dy >= nearest2) continue;
      const uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width_;
      for (int x = 0; x < width_; ++x) {
        if ((row[x] >> 24) == 0xff) continue;
        const double dx = x + 0.5 - cx;
        nearest2 = std::min(nearest2, dx * dx + dy * dy);
      }
    }
  }
  opaqueRadius_ = static_cast<float>(std::max(0.0, std::sqrt(nearest2) - 1.5));
  radiusVersion_ = version_;
  return opaqueRadius_;
}

float Texture::contentRadius() const {
  if (contentVersion_ == version_) return contentRadius_;
  const double cx = width_ / 2.0, cy = height_ / 2.0;
  double farthest2 = 0;
  if (pixels_.empty()) {
    farthest2 = cx * cx + cy * cy;
  } else {
    // In each row the farthest of them is its first or its last.
    for (int y = 0; y < height_; ++y) {
      const uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width_;
      int first = 0, last = width_ - 1;
      while (first <= last && row[first] == 0) ++first;
      if (first > last) continue;
      while (row[last] == 0) --last;
      const double dy = y + 0.5 - cy;
      const double dx = std::max(std::abs(first + 0.5 - cx), std::abs(last + 0.5 - cx));
      farthest2 = std::max(farthest2, dx * dx + dy * dy);
    }
  }
  contentRadius_ = static_cast<float>(std::sqrt(farthest2));
  contentVersion_ = version_;
  return contentRadius_;
}

Texture::Box Texture::opaqueBox() const {
  if (boxVersion_ == version_) return opaqueBox_;
  boxVersion_ = version_;
  opaqueBox_ = {};
  if (pending() || empty()) return opaqueBox_;
  if (opaque_) return opaqueBox_ = {0, 0, width_, height_};
  // Each row's run of opaque texels through the middle column, found once for each
  // row; the box grows from the middle row up or down, whichever keeps it larger,
  // while it gains texels, and is the runs' overlap.
  const int cx = width_ / 2;
  struct Run {
    int x0 = 0, x1 = 0;  // empty where the row's middle texel is not opaque, or past the picture
  };
  auto run = [&](int y) {
    Run r;
    if (y < 0 || y >= height_) return r;
    const uint32_t* row = pixels_.data() + static_cast<size_t>(y) * width_;
    auto solid = [&](int x) { return (row[x] >> 24) == 0xff; };
    if (!solid(cx)) return r;
    r.x0 = cx, r.x1 = cx + 1;
    while (r.x0 > 0 && solid(r.x0 - 1)) --r.x0;
    while (r.x1 < width_ && solid(r.x1)) ++r.x1;
    return r;
  };
  const Run middle = run(height_ / 2);
  if (middle.x1 <= middle.x0) return opaqueBox_;
  Box box{middle.x0, height_ / 2, middle.x1, height_ / 2 + 1};
  Run above = run(box.y0 - 1), below = run(box.y1);
  // The box's texels with `next` added as its new row.
  auto grown = [&](const Run& next) {
    const int x0 = std::max(box.x0, next.x0), x1 = std::min(box.x1, next.x1);
    return x1 > x0 ? static_cast<int64_t>(x1 - x0) * (box.y1 - box.y0 + 1) : int64_t{0};
  };
  for (;;) {
    const int64_t up = grown(above), down = grown(below);
    if (std::max(up, down) <= static_cast<int64_t>(box.x1 - box.x0) * (box.y1 - box.y0)) break;
    const bool upward = up >= down;
    const Run& next = upward ? above : below;
    box.x0 = std::max(box.x0, next.x0), box.x1 = std::min(box.x1, next.x1);
    if (upward)
      above = run(--box.y0 - 1);
    else
      below = run(++box.y1);
  }
  return opaqueBox_ = box;
}

pixman_image* Texture::tintedImage(Color3B c) const {
  if (empty() || pending()) return nullptr;
  if (tinted_.size() != pixels_.size() || tintedVersion_ != version_ || !(tintedColor_ == c)) {
    tinted_.resize(pixels_.size());
    for (size_t i = 0, n = pixels_.size(); i < n; ++i) tinted_[i] = tintTexel(pixels_[i], c);
    tintedVersion_ = version_;
    tintedColor_ = c;
  }
  return pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, tinted_.data(), width_ * 4);
}

void Texture::pixelsChanged() {
  changed(std::all_of(pixels_.begin(), pixels_.end(), [](uint32_t p) { return (p >> 24) == 0xff; }));
}

void Texture::changed(bool opaque) {
  version_ = nextVersion();
  opaque_ = opaque && !pixels_.empty();
}

}  // namespace engine
