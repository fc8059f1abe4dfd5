// Showing the design-size frame in a window's own pixels: the picture scaled
// into a rectangle of the window (the letterbox), the bars around it black.
// The platform hands over the window's pixel memory (32-bit xRGB, native order).
#pragma once

#include <cstdint>

#include "engine/core/Geometry.h"
#include "engine/render/Texture.h"

namespace engine {

// Writes `frame` into `dst` (w x h pixels, `stride` bytes a row) at `where`
// (window pixels, y down), filtered bilinearly when scaled; every other pixel black.
void presentInto(const Texture& frame, uint32_t* dst, int w, int h, int stride, const Rect& where);

}  // namespace engine
