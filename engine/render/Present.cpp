/*
 * Paints the bars on the calling thread, then fills the rectangle by plain row copies when no
 * scaling is needed, or else by pixman in horizontal bands handed to parallelFor. The bands share
 * the frame read-only and write disjoint rows of the window.
 */
#include "engine/render/Present.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Workers.h"

namespace engine {

void presentInto(const Texture& frame, uint32_t* dst, int w, int h, int stride, const Rect& where) {
  if (!dst || w <= 0 || h <= 0) return;
  const int x0 = std::clamp(static_cast<int>(std::lround(where.minX())), 0, w);
  const int y0 = std::clamp(static_cast<int>(std::lround(where.minY())), 0, h);
  // The lower bound is x0, so the rectangle may come out empty but never inverted.
  const int x1 = std::clamp(static_cast<int>(std::lround(where.maxX())), x0, w);
  const int y1 = std::clamp(static_cast<int>(std::lround(where.maxY())), y0, h);
  auto row = [&](int y) {
    // The stride counts bytes, hence the step through a byte pointer.
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(dst) + static_cast<size_t>(y) * stride);
  };
  const uint32_t black = 0xff000000u;
  for (int y = 0; y < h; ++y) {
    if (y < y0 || y >= y1 || frame.empty()) {
      std::fill(row(y), row(y) + w, black);
      continue;
    }
    std::fill(row(y), row(y) + x0, black);
    std::fill(row(y) + x1, row(y) + w, black);
  }
  if (frame.empty() || x1 <= x0 || y1 <= y0) return;

  const int pw = x1 - x0, ph = y1 - y0;
  if (pw == frame.width() && ph == frame.height()) {
    for (int y = 0; y < ph; ++y) std::memcpy(row(y0 + y) + x0, frame.pixels() + static_cast<size_t>(y) * pw, pw * 4u);
    return;
  }
  // Bands of rows scale on their own: each one is a pixman call on its own piece of the window.
  const int bands = std::clamp(std::min(workerCount(), ph / 64), 1, 8);
  const double sx = static_cast<double>(frame.width()) / pw, sy = static_cast<double>(frame.height()) / ph;
  parallelFor(bands, [&](int b) {
    // One band's bottom is the next one's top, so rounding leaves no gap: 200 rows in 3 bands
    // split at 66 and 133.
    const int top = ph * b / bands, bottom = ph * (b + 1) / bands;
    // Each band needs a source image of its own, because the transform set on it differs by band.
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_x8r8g8b8, frame.width(), frame.height(),
                                                   const_cast<uint32_t*>(frame.pixels()), frame.width() * 4);
    pixman_image_t* out = pixman_image_create_bits(PIXMAN_x8r8g8b8, pw, bottom - top, row(y0 + top) + x0, stride);
    // Window pixel centres of the band to frame pixels.
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(sx);
    t.matrix[1][1] = pixman_double_to_fixed(sy);
    // Output row 0 is the rectangle's row `top`: at sy 0.5, a band starting at row 360 reads from
    // frame row 180.
    t.matrix[1][2] = pixman_double_to_fixed(top * sy);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Samples past the frame's border repeat its edge texels; otherwise they would blend with
    // transparent black and darken the rim.
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, out, 0, 0, 0, 0, 0, 0, pw, bottom - top);
    pixman_image_unref(out);
    pixman_image_unref(src);
  });
}

}  // namespace engine
