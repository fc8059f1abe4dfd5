#include "engine/render/Compositor.h"

#include <pixman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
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
// On a pixel's edge, closer than any sample of the filters could tell.
bool wholePixel(double v) { return std::abs(v - std::round(v)) < 1e-6; }

// --- turned pictures --------------------------------------------------------------
// pixman's general affine path costs about 10 ns a pixel; this loop samples the
// same bilinear filter with whole-number arithmetic and touches only the pixels
// inside the turned outline.

inline uint32_t lerpPixel(uint32_t a, uint32_t b, uint32_t w) {  // w in 0..256
  uint32_t rb = (((a & 0x00ff00ffu) * (256 - w) + (b & 0x00ff00ffu) * w) >> 8) & 0x00ff00ffu;
  uint32_t ag = (((a >> 8) & 0x00ff00ffu) * (256 - w) + ((b >> 8) & 0x00ff00ffu) * w) & 0xff00ff00u;
  return rb | ag;
}

#if defined(__SSE2__)
// Bilinear sample of two texels on a row and the two below them; weights in 0..128.
// Left as four 16-bit channels (B, G, R, A) for more work in registers.
inline __m128i bilinear16(const uint32_t* top, const uint32_t* bottom, int wx, int wy) {
  const __m128i zero = _mm_setzero_si128();
  __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)), zero);
  __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom)), zero);
  __m128i v = _mm_add_epi16(t, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(b, t), _mm_set1_epi16(static_cast<short>(wy))), 7));
  __m128i right = _mm_unpackhi_epi64(v, v);
  return _mm_add_epi16(v, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(right, v), _mm_set1_epi16(static_cast<short>(wx))), 7));
}

// The same sample packed back into one pixel.
inline uint32_t bilinearSse2(const uint32_t* top, const uint32_t* bottom, int wx, int wy) {
  __m128i h = bilinear16(top, bottom, wx, wy);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(h, h)));
}
#endif


// Every channel times m / 255, rounded: blends that must land exactly on 255 do.
inline uint32_t mulDiv255(uint32_t p, uint32_t m) {
  uint32_t rb = (p & 0x00ff00ffu) * m + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
  uint32_t ag = ((p >> 8) & 0x00ff00ffu) * m + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
  return rb | ag;
}

// The colour channels times the tint, alpha untouched: a tinted picture needs no copy.
inline uint32_t tintPixel(uint32_t p, Color3B t) {
  auto mul = [](uint32_t c, uint32_t k) {
    uint32_t v = c * k + 128;
    return (v + (v >> 8)) >> 8;
  };
  return (p & 0xff000000u) | (mul((p >> 16) & 0xff, t.r) << 16) | (mul((p >> 8) & 0xff, t.g) << 8) | mul(p & 0xff, t.b);
}

inline uint32_t addSaturate(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    uint32_t c = ((a >> shift) & 0xff) + ((b >> shift) & 0xff);
    out |= (c > 255 ? 255u : c) << shift;
  }
  return out;
}

#if defined(__SSE2__)
// Each 16-bit channel times m / 255, rounded as mulDiv255 rounds.
inline __m128i mul255(__m128i x, __m128i m) {
  __m128i t = _mm_add_epi16(_mm_mullo_epi16(x, m), _mm_set1_epi16(128));
  return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Each 16-bit channel's pixel alpha (lanes 3 and 7) across its own four lanes.
inline __m128i alphas16(__m128i c) {
  return _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
}

// The inside of a span, where every sample's four texels lie in the picture: no
// bounds checks, and two pixels at a time, their tint, fade and blend done on all
// eight channels at once. Each pixel comes out exactly as bilinear16 and the blends
// below make it one at a time.
template <BlendMode Mode>
void blendInterior(uint32_t* row, int x, int end, int64_t fu, int64_t fv, int64_t du, int64_t dv, const uint32_t* src,
                   int sw, uint8_t opacity, Color3B tint) {
  const __m128i zero = _mm_setzero_si128();
  const bool tinted = !(tint == Color3B::white());
  const __m128i tintBy = _mm_setr_epi16(tint.b, tint.g, tint.r, 255, tint.b, tint.g, tint.r, 255);
  const __m128i fadeBy = _mm_set1_epi16(opacity);
  const __m128i full = _mm_set1_epi16(255);
  const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xff000000u));
  const bool solid = !tinted && opacity == 255;
  // The filter's weights are the top 7 bits of each sample's fraction, the low 16
  // bits of its position: kept for both pixels in 16-bit lanes, stepped with them,
  // they wrap as the fractions do, and no weight is worked out from the positions.
  auto fractions = [](int64_t first, int64_t second) {
    return _mm_setr_epi16(static_cast<short>(first), static_cast<short>(first), static_cast<short>(first),
                          static_cast<short>(first), static_cast<short>(second), static_cast<short>(second),
                          static_cast<short>(second), static_cast<short>(second));
  };
  __m128i fracU = fractions(fu, fu + du), fracV = fractions(fv, fv + dv);
  const __m128i stepU = _mm_set1_epi16(static_cast<short>(2 * du)), stepV = _mm_set1_epi16(static_cast<short>(2 * dv));
  for (; x + 2 <= end;
       x += 2, fu += 2 * du, fv += 2 * dv, fracU = _mm_add_epi16(fracU, stepU), fracV = _mm_add_epi16(fracV, stepV)) {
    const int64_t fu1 = fu + du, fv1 = fv + dv;
    const uint32_t* t0 = src + static_cast<size_t>(fv >> 16) * sw + static_cast<size_t>(fu >> 16);
    const uint32_t* t1 = src + static_cast<size_t>(fv1 >> 16) * sw + static_cast<size_t>(fu1 >> 16);
    // 32-bit lanes: first pixel's left texel, second's left, first's right, second's right.
    const __m128i top = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(t0)),
                                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t1)));
    const __m128i bottom = _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(t0 + sw)),
                                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t1 + sw)));
    // Clear texels add nothing, in every mode.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_or_si128(top, bottom), zero)) == 0xffff) continue;
    const __m128i wy = _mm_srli_epi16(fracV, 9), wx = _mm_srli_epi16(fracU, 9);
    const __m128i tl = _mm_unpacklo_epi8(top, zero), tr = _mm_unpackhi_epi8(top, zero);
    const __m128i bl = _mm_unpacklo_epi8(bottom, zero), br = _mm_unpackhi_epi8(bottom, zero);
    const __m128i left = _mm_add_epi16(tl, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(bl, tl), wy), 7));
    const __m128i right = _mm_add_epi16(tr, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(br, tr), wy), 7));
    __m128i c = _mm_add_epi16(left, _mm_srai_epi16(_mm_mullo_epi16(_mm_sub_epi16(right, left), wx), 7));
    if constexpr (Mode == BlendMode::Normal) {
      // Opaque texels all round (the inside of most pictures): the sample covers the pixel.
      if (solid && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(_mm_and_si128(top, bottom), alphaMask), alphaMask)) ==
                       0xffff) {
        _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(c, c));
        continue;
      }
    }
    if (tinted) c = mul255(c, tintBy);
    if (opacity < 255) c = mul255(c, fadeBy);
    const __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + x)), zero);
    __m128i out;
    if constexpr (Mode == BlendMode::Normal) {
      const __m128i a = alphas16(c);
      out = _mm_add_epi16(c, mul255(d, _mm_sub_epi16(full, a)));
      // A sample that comes out clear leaves its pixel as it was.
      const __m128i clear = _mm_cmpeq_epi16(a, zero);
      out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
    } else if constexpr (Mode == BlendMode::Additive) {
      out = _mm_add_epi16(c, d);  // the pack saturates
    } else {
      out = mul255(d, _mm_sub_epi16(full, alphas16(c)));
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(out, out));
  }
  // The last pixel of an odd run.
  for (; x < end; ++x, fu += du, fv += dv) {
    const uint32_t* t = src + static_cast<size_t>(fv >> 16) * sw + static_cast<size_t>(fu >> 16);
    if ((t[0] | t[1] | t[sw] | t[sw + 1]) == 0) continue;
    __m128i c = bilinear16(t, t + sw, static_cast<int>((fu >> 9) & 0x7f), static_cast<int>((fv >> 9) & 0x7f));
    if (tinted) c = mul255(c, tintBy);
    if (opacity < 255) c = mul255(c, fadeBy);
    const int a = _mm_extract_epi16(c, 3);
    if (a == 0 && Mode != BlendMode::Additive) continue;
    __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(row[x])), zero);
    __m128i out;
    if constexpr (Mode == BlendMode::Normal) {
      out = _mm_add_epi16(c, mul255(d, _mm_set1_epi16(static_cast<short>(255 - a))));
    } else if constexpr (Mode == BlendMode::Additive) {
      out = _mm_add_epi16(c, d);
    } else {
      out = mul255(d, _mm_set1_epi16(static_cast<short>(255 - a)));
    }
    row[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(out, out)));
  }
}
#endif

template <BlendMode Mode>
void blendTurned(Texture& target, const Texture& texture, const Affine& inv, const std::vector<RowSpan>& spans,
                 uint8_t opacity, Color3B tint) {
  const bool tinted = !(tint == Color3B::white());
  const int sw = texture.width(), sh = texture.height();
  const uint32_t* src = texture.pixels();
  uint32_t* dst = target.pixels();
  const int dw = target.width();
  const uint32_t fade = opacity;
  auto fetch = [&](int i, int j) -> uint32_t {
    return (i >= 0 && i < sw && j >= 0 && j < sh) ? src[static_cast<size_t>(j) * sw + i] : 0u;
  };
  auto inside = [&](int64_t u, int64_t v) {
    const int64_t i = u >> 16, j = v >> 16;
    return i >= 0 && j >= 0 && i + 1 < sw && j + 1 < sh;
  };
  // One pixel anywhere on the span, its texels checked one by one (the outline's edge).
  auto pixel = [&](uint32_t* row, int x, int64_t fu, int64_t fv) {
    int i = static_cast<int>(fu >> 16), j = static_cast<int>(fv >> 16);
    if (i < -1 || j < -1 || i >= sw || j >= sh) return;
    uint32_t c;
#if defined(__SSE2__)
    if (inside(fu, fv)) {
      const uint32_t* t = src + static_cast<size_t>(j) * sw + i;
      c = bilinearSse2(t, t + sw, static_cast<int>((fu >> 9) & 0x7f), static_cast<int>((fv >> 9) & 0x7f));
    } else {
      uint32_t edge[4] = {fetch(i, j), fetch(i + 1, j), fetch(i, j + 1), fetch(i + 1, j + 1)};
      if ((edge[0] | edge[1] | edge[2] | edge[3]) == 0) return;
      c = bilinearSse2(edge, edge + 2, static_cast<int>((fu >> 9) & 0x7f), static_cast<int>((fv >> 9) & 0x7f));
    }
#else
    uint32_t wx = static_cast<uint32_t>((fu >> 8) & 0xff), wy = static_cast<uint32_t>((fv >> 8) & 0xff);
    uint32_t p00, p10, p01, p11;
    if (inside(fu, fv)) {
      const uint32_t* t = src + static_cast<size_t>(j) * sw + i;
      p00 = t[0], p10 = t[1], p01 = t[sw], p11 = t[sw + 1];
    } else {
      p00 = fetch(i, j), p10 = fetch(i + 1, j), p01 = fetch(i, j + 1), p11 = fetch(i + 1, j + 1);
    }
    if ((p00 | p10 | p01 | p11) == 0) return;
    c = lerpPixel(lerpPixel(p00, p10, wx), lerpPixel(p01, p11, wx), wy);
#endif
    if (tinted) c = tintPixel(c, tint);
    if (fade < 255) c = mulDiv255(c, fade);
    uint32_t a = c >> 24;
    if (a == 0 && Mode != BlendMode::Additive) return;
    uint32_t& d = row[x];
    if constexpr (Mode == BlendMode::Normal) {
      d = c + mulDiv255(d, 255 - a);
    } else if constexpr (Mode == BlendMode::Additive) {
      d = addSaturate(c, d);
    } else {
      d = mulDiv255(d, 255 - a);
    }
  };
  for (const RowSpan& sp : spans) {
    // Source position of the first pixel centre, minus half a texel: 16.16 fixed point.
    double u = inv.a * (sp.x0 + 0.5) + inv.c * (sp.y + 0.5) + inv.tx - 0.5;
    double v = inv.b * (sp.x0 + 0.5) + inv.d * (sp.y + 0.5) + inv.ty - 0.5;
    int64_t fu = static_cast<int64_t>(std::floor(u * 65536.0)), fv = static_cast<int64_t>(std::floor(v * 65536.0));
    const int64_t du = static_cast<int64_t>(std::llround(inv.a * 65536.0));
    const int64_t dv = static_cast<int64_t>(std::llround(inv.b * 65536.0));
    uint32_t* row = dst + static_cast<size_t>(sp.y) * dw;
    // Drawn in part: the samples step on from where the whole span starts.
    fu += du * (sp.from - sp.x0), fv += dv * (sp.from - sp.x0);
    int x = sp.from;
#if defined(__SSE2__)
    // The samples move along a straight line, so those inside the picture are one run
    // in the middle of the span: the edge pixels before and after it are few.
    for (; x < sp.to && !inside(fu, fv); ++x, fu += du, fv += dv) pixel(row, x, fu, fv);
    int end = sp.to;
    while (end > x && !inside(fu + du * (end - 1 - x), fv + dv * (end - 1 - x))) --end;
    blendInterior<Mode>(row, x, end, fu, fv, du, dv, src, sw, opacity, tint);
    fu += du * (end - x), fv += dv * (end - x);
    x = end;
#endif
    for (; x < sp.to; ++x, fu += du, fv += dv) pixel(row, x, fu, fv);
  }
}

}  // namespace

Compositor::Compositor(Texture* target) : target_(target) {}

void Compositor::clear(Color4B c) {
  if (target_) target_->clear(c);
}

bool FrameMemory::Entry::operator==(const Entry& o) const {
  auto same = [](const Affine& a, const Affine& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
  };
  return texture == o.texture && version == o.version && same(world, o.world) && opacity == o.opacity &&
         color == o.color && mode == o.mode && clipped == o.clipped &&
         (!clipped || (clip.origin == o.clip.origin && clip.size == o.clip.size));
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

void Compositor::drawTree(Node* root, const Affine& parentWorld) { draw(root, parentWorld, nullptr, nullptr); }

void Compositor::drawFrame(Node* root, Color4B background, FrameMemory* memory) {
  draw(root, Affine::identity(), &background, memory);
}

void Compositor::drawFrame(Node* root, const Affine& parentWorld, Color4B background, FrameMemory* memory,
                           const PixelRect* within) {
  draw(root, parentWorld, &background, memory, within);
}

namespace {

// The least and the most a transform stretches a length by (its singular values).
void stretch(const Affine& m, double& least, double& most) {
  const double t = m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d, det = m.a * m.d - m.b * m.c;
  const double root = std::sqrt(std::max(0.0, t * t - 4 * det * det));
  least = std::sqrt(std::max(0.0, (t - root) / 2));
  most = std::sqrt((t + root) / 2);
}

// Target pixels an opaque picture replaces wholly.
struct Box {
  int x0, y0, x1, y1;
  bool covers(const Box& b) const { return b.x0 >= x0 && b.y0 >= y0 && b.x1 <= x1 && b.y1 <= y1; }
};

// Of the first `count` covers, the one that overlaps `area` most, or none.
const Box* mostOver(const std::vector<Box>& covers, size_t count, const Box& area) {
  const Box* best = nullptr;
  long bestArea = 0;
  for (size_t k = 0; k < count; ++k) {
    const Box& c = covers[k];
    const long w = std::min(c.x1, area.x1) - std::max(c.x0, area.x0);
    const long h = std::min(c.y1, area.y1) - std::max(c.y0, area.y0);
    if (w > 0 && h > 0 && w * h > bestArea) best = &c, bestArea = w * h;
  }
  return best;
}

// What of `r` lies around `c`: above, below, left and right of it (some empty).
std::array<PixelRect, 4> around(const PixelRect& r, const Box& c) {
  return {{{r.x0, r.y0, r.x1, std::max(r.y0, c.y0)},
           {r.x0, std::min(r.y1, c.y1), r.x1, r.y1},
           {r.x0, std::max(r.y0, c.y0), std::max(r.x0, c.x0), std::min(r.y1, c.y1)},
           {std::min(r.x1, c.x1), std::max(r.y0, c.y0), r.x1, std::min(r.y1, c.y1)}}};
}

bool overlap(const PixelRect& a, const PixelRect& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// What `a` and `b` share (empty when nothing).
PixelRect meet(const PixelRect& a, const PixelRect& b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// A few rectangles round the changed boxes: overlapping ones merge, and past a
// handful the cost of many passes outweighs the pixels saved.
std::vector<PixelRect> gather(std::vector<PixelRect> boxes, int width, int height) {
  constexpr size_t kMost = 6;
  std::vector<PixelRect> out;
  for (PixelRect b : boxes) {
    b = meet(b, {0, 0, width, height});
    if (b.empty()) continue;
    for (bool merged = true; merged;) {
      merged = false;
      for (size_t i = 0; i < out.size(); ++i)
        if (overlap(out[i], b)) {
          b = unite(out[i], b);
          out.erase(out.begin() + static_cast<long>(i));
          merged = true;
          break;
        }
    }
    out.push_back(b);
  }
  if (out.size() > kMost) {
    PixelRect all = out[0];
    for (const PixelRect& r : out) all = unite(all, r);
    out = {all};
  }
  return out;
}

}  // namespace

void Compositor::draw(Node* root, const Affine& parentWorld, const Color4B* background, FrameMemory* memory,
                      const PixelRect* within) {
  if (!target_ || target_->empty()) return;
  if (recording_) {
    // Inside a tree this compositor is already walking: one list for both.
    if (root) root->visit(*this, parentWorld);
    return;
  }
  // The tree is walked first and drawn after, so nothing an opaque picture drawn
  // later covers wholly is drawn at all.
  recording_ = true;
  keptMemory_ = memory;
  keptBackground_ = background ? *background : Color4B{0, 0, 0, 0};
  items_.clear();
  if (root) root->visit(*this, parentWorld);
  recording_ = false;
  keptMemory_ = nullptr;
  keptBackground_ = {0, 0, 0, 0};
  std::vector<Item> items;
  items.swap(items_);

  std::vector<Box> cover;
  // A turned opaque disc (a stirred mix, a bowl's contents) hides more than the
  // square inside it: all of a picture whose colour lies within it, as the layers
  // under a mix do.
  struct Disc {
    double x, y, r;
  };
  std::vector<Disc> discs;
  bool erased = false;  // a picture drawn erases: the frame is not wholly opaque
  std::vector<char> shown(items.size(), 0);
  // For each picture, its box and how many covers lie above it (the first ones of `cover`).
  std::vector<Box> placed(items.size());
  std::vector<size_t> coversAbove(items.size(), 0);
  for (size_t i = items.size(); i-- > 0;) {
    const Item& it = items[i];
    Placement p;
    if (!place(*it.texture, it.world, it.clipped ? &it.clip : nullptr, p)) continue;
    const Box box{p.x0, p.y0, p.x1, p.y1};
    if (std::any_of(cover.begin(), cover.end(), [&](const Box& c) { return c.covers(box); })) continue;
    if (!discs.empty()) {
      // Every pixel it changes has its centre within this reach of its own centre
      // (the margin as for its box), and every pixel centre within a disc is drawn
      // over by an opaque sample.
      const double reach = p.most * (it.texture->contentRadius() + 2);
      if (std::any_of(discs.begin(), discs.end(), [&](const Disc& d) {
            return std::hypot(p.centre.x - d.x, p.centre.y - d.y) + reach <= d.r;
          }))
        continue;
    }
    shown[i] = 1;
    placed[i] = box;
    coversAbove[i] = cover.size();
    erased = erased || it.mode == BlendMode::Erase;
    if (it.opacity == 255 && it.mode == BlendMode::Normal && p.opaque.x1 > p.opaque.x0) {
      cover.push_back({p.opaque.x0, p.opaque.y0, p.opaque.x1, p.opaque.y1});
      if (!p.axisAligned && !it.clipped)
        discs.push_back({p.centre.x, p.centre.y, p.least * it.texture->opaqueRadius()});
    }
  }
  const int width = target_->width(), height = target_->height();
  std::vector<FrameMemory::Entry> entries;
  if (memory) {
    for (size_t i = 0; i < items.size(); ++i) {
      if (!shown[i]) continue;
      const Item& it = items[i];
      Placement p;
      place(*it.texture, it.world, it.clipped ? &it.clip : nullptr, p);
      entries.push_back({it.texture, it.texture->version(), it.world, it.opacity, it.color, it.mode, it.clipped, it.clip,
                         {p.x0, p.y0, p.x1, p.y1}});
    }
  }
  // Where this frame differs from the last: between the runs of pictures both
  // frames begin and end with, everything either frame draws.
  std::vector<PixelRect> damage{{0, 0, width, height}};
  const bool same = memory && memory->valid_ && memory->target_ == target_ && memory->width_ == width &&
                    memory->height_ == height && memory->version_ == target_->version() && background &&
                    memory->background_ == *background;
  if (same) {
    const auto& old = memory->entries_;
    size_t head = 0;
    while (head < old.size() && head < entries.size() && old[head] == entries[head]) ++head;
    size_t tail = 0;
    while (tail < old.size() - head && tail < entries.size() - head &&
           old[old.size() - 1 - tail] == entries[entries.size() - 1 - tail])
      ++tail;
    std::vector<PixelRect> boxes;
    for (size_t i = head; i < old.size() - tail; ++i) boxes.push_back(old[i].box);
    for (size_t i = head; i < entries.size() - tail; ++i) boxes.push_back(entries[i].box);
    damage = gather(std::move(boxes), width, height);
  }
  PixelRect drawn{0, 0, width, height};
  if (within) {
    drawn = meet(*within, drawn);
    if (drawn.empty()) drawn = {};
    if (!same || memory->within_.empty()) {
      damage = gather({drawn}, width, height);
    } else {
      // What changed within it, and what of it the last frame left out, all of which
      // may be anything.
      const PixelRect& last = memory->within_;
      std::vector<PixelRect> pieces;
      for (const PixelRect& r : damage) pieces.push_back(meet(r, drawn));
      for (const PixelRect& piece : around(drawn, Box{last.x0, last.y0, last.x1, last.y1}))
        pieces.push_back(meet(piece, drawn));
      damage = gather(std::move(pieces), width, height);
    }
  }
  const bool whole = damage.size() == 1 && damage[0].x0 == 0 && damage[0].y0 == 0 && damage[0].x1 == width &&
                     damage[0].y1 == height;
  for (const PixelRect& r : damage) {
    if (background) {
      // What an opaque picture covers needs no clearing first: around the one that
      // covers most of it (in a slide, the scene coming in), the rest is cleared.
      const Box area{r.x0, r.y0, r.x1, r.y1};
      auto fill = [&](const PixelRect& piece) {
        if (piece.empty()) return;
        const uint32_t colour = premultiply(background->r, background->g, background->b, background->a);
        for (int y = piece.y0; y < piece.y1; ++y) {
          uint32_t* row = target_->pixels() + static_cast<size_t>(y) * width;
          std::fill(row + piece.x0, row + piece.x1, colour);
        }
        target_->touched();
      };
      const Box* best = mostOver(cover, cover.size(), area);
      if (!best) {
        if (whole)
          clear(*background);
        else
          fill(r);
      } else if (!best->covers(area)) {
        for (const PixelRect& piece : around(r, *best)) fill(piece);
      }
    }
    for (size_t i = 0; i < items.size(); ++i)
      if (shown[i]) {
        const Item& it = items[i];
        const Rect* clip = it.clipped ? &it.clip : nullptr;
        // Where a cover above it overlaps it most, what it draws there is drawn over
        // wholly: it draws around that cover only.
        const Box& b = placed[i];
        const Box area{std::max(b.x0, r.x0), std::max(b.y0, r.y0), std::min(b.x1, r.x1), std::min(b.y1, r.y1)};
        const Box* best = mostOver(cover, coversAbove[i], area);
        if (!best) {
          drawNow(*it.texture, it.world, it.opacity, it.color, it.mode, clip, whole ? nullptr : &r);
          continue;
        }
        for (const PixelRect& piece : around(r, *best))
          if (!piece.empty()) drawNow(*it.texture, it.world, it.opacity, it.color, it.mode, clip, &piece);
      }
  }
  if (background) {
    // A frame over an opaque colour, or wholly under an opaque picture, is opaque
    // but where a picture erased it: drawn in turn as a picture (a transition's),
    // it is then copied rather than blended, and hides what lies under it.
    const Box all{0, 0, width, height};
    const bool covered =
        background->a == 255 || std::any_of(cover.begin(), cover.end(), [&](const Box& c) { return c.covers(all); });
    target_->opaque_ = covered && !erased;
  }
  if (memory) {
    memory->entries_ = std::move(entries);
    memory->background_ = background ? *background : Color4B{};
    memory->width_ = width, memory->height_ = height;
    memory->target_ = target_;
    memory->version_ = target_->version();
    memory->valid_ = background != nullptr;
    memory->within_ = drawn;
    memory->damage_ = std::move(damage);
  }
}

bool Compositor::takeLastFrame(Texture& into, FrameMemory& memory) const {
  const FrameMemory* last = keptMemory_;
  if (!recording_ || !last || !last->valid_ || last->target_ != target_ || last->version_ != target_->version() ||
      last->width_ != target_->width() || last->height_ != target_->height() || into.width() != target_->width() ||
      into.height() != target_->height() || into.pixels() == nullptr || target_->pixels() == nullptr)
    return false;
  std::copy_n(target_->pixels(), static_cast<size_t>(target_->width()) * target_->height(), into.pixels());
  into.opaque_ = target_->opaque_;
  into.touched();
  memory = *last;
  memory.target_ = &into;
  memory.version_ = into.version();
  return true;
}

namespace {
// NaN passes every clamp below and turns into an undefined int; a scale or a place
// this far out shows nothing on any target, and its corners would overflow a float.
bool drawable(const Affine& m) {
  constexpr double kMaxScale = 1e5, kMaxPlace = 1e8;
  for (double v : {m.a, m.b, m.c, m.d})
    if (!(std::abs(v) <= kMaxScale)) return false;
  return std::abs(m.tx) <= kMaxPlace && std::abs(m.ty) <= kMaxPlace;
}
}  // namespace

bool Compositor::place(const Texture& texture, const Affine& contentToWorld, const Rect* clip, Placement& p) const {
  const double targetH = target_->height();
  // Picture pixels (top row first) -> content space (y up) -> design space -> target pixels (top row first).
  Affine flipTexture{1, 0, 0, -1, 0, static_cast<double>(texture.height())};
  Affine flipTarget{1, 0, 0, -1, 0, targetH};
  Affine m = flipTarget * contentToWorld * flipTexture;
  if (!drawable(m)) return false;
  double det = m.a * m.d - m.b * m.c;
  if (std::abs(det) < 1e-9) return false;

  // The target pixels the picture can touch, cut to the target and the clip.
  Rect box = m.applyToRect({0, 0, texture.size().width, texture.size().height});
  double x0 = std::floor(box.minX()), y0 = std::floor(box.minY());
  double x1 = std::ceil(box.maxX()), y1 = std::ceil(box.maxY());
  const bool axisAligned = std::abs(m.b) < 1e-6 && std::abs(m.c) < 1e-6;
  // Where the picture's centre lands: the middle of a turned picture's disc.
  const Vec2 centre = m.apply({texture.width() / 2.0f, texture.height() / 2.0f});
  if (!axisAligned) {
    // Turned, a round picture's corners are clear, and the box of its corners is
    // twice the pixels of the box of what shows: the box of the disc all its colour
    // lies in is what it touches, drawn and presented. A sample takes the four texels
    // around it, all within a diagonal of it, and the fixed point drifts by a hundredth.
    const double r = texture.contentRadius() + 2;
    const double ex = r * std::sqrt(m.a * m.a + m.c * m.c), ey = r * std::sqrt(m.b * m.b + m.d * m.d);
    x0 = std::max(x0, std::floor(centre.x - ex)), x1 = std::min(x1, std::ceil(centre.x + ex));
    y0 = std::max(y0, std::floor(centre.y - ey)), y1 = std::min(y1, std::ceil(centre.y + ey));
  }
  x0 = std::max(x0, 0.0);
  y0 = std::max(y0, 0.0);
  x1 = std::min(x1, static_cast<double>(target_->width()));
  y1 = std::min(y1, targetH);
  double cx0 = 0, cy0 = 0, cx1 = target_->width(), cy1 = targetH;
  if (clip) {
    cx0 = std::floor(static_cast<double>(clip->minX()));
    cx1 = std::ceil(static_cast<double>(clip->maxX()));
    cy0 = std::floor(targetH - clip->maxY());
    cy1 = std::ceil(targetH - clip->minY());
    x0 = std::max(x0, cx0);
    x1 = std::min(x1, cx1);
    y0 = std::max(y0, cy0);
    y1 = std::min(y1, cy1);
  }
  if (x1 <= x0 || y1 <= y0) return false;
  p.m = m;
  p.x0 = static_cast<int>(x0), p.y0 = static_cast<int>(y0);
  p.x1 = static_cast<int>(x1), p.y1 = static_cast<int>(y1);
  p.axisAligned = axisAligned;
  p.centre = centre;
  stretch(m, p.least, p.most);
  p.translationOnly = p.axisAligned && std::abs(m.a - 1) < 1e-6 && std::abs(m.d - 1) < 1e-6;
  p.opaque = {0, 0, 0, 0};
  if (!p.axisAligned) {
    // Turned: the square inside the disc about its centre that is opaque at any angle
    // (a stirred mix hides what lies under it).
    const double r = texture.opaqueRadius();
    if (r <= 0) return true;
    const double half = p.least * r / std::sqrt(2.0);
    double ox0 = std::ceil(centre.x - half - 0.5), oy0 = std::ceil(centre.y - half - 0.5);
    double ox1 = std::floor(centre.x + half - 0.5) + 1, oy1 = std::floor(centre.y + half - 0.5) + 1;
    ox0 = std::max({ox0, 0.0, cx0}), oy0 = std::max({oy0, 0.0, cy0});
    ox1 = std::min({ox1, static_cast<double>(target_->width()), cx1}), oy1 = std::min({oy1, targetH, cy1});
    if (ox1 > ox0 && oy1 > oy0)
      p.opaque = {static_cast<int>(ox0), static_cast<int>(oy0), static_cast<int>(ox1), static_cast<int>(oy1)};
    return true;
  }
  if (m.a <= 0 || m.d <= 0) return true;
  // The pixels it replaces wholly: all of an unscaled copy, the inside of a scaled one
  // (its filtered edge mixes with what is under it), the opaque middle of an unscaled
  // picture that is not opaque all over.
  double ox0, oy0, ox1, oy1;
  if (!texture.isOpaque()) {
    if (!p.translationOnly) return true;
    const Texture::Box b = texture.opaqueBox();
    if (b.x1 <= b.x0 || b.y1 <= b.y0) return true;
    ox0 = std::floor(m.tx + 0.5) + b.x0, oy0 = std::floor(m.ty + 0.5) + b.y0;
    ox1 = ox0 + (b.x1 - b.x0), oy1 = oy0 + (b.y1 - b.y0);
  } else if (p.translationOnly) {
    ox0 = std::floor(m.tx + 0.5), oy0 = std::floor(m.ty + 0.5);
    ox1 = ox0 + texture.width(), oy1 = oy0 + texture.height();
  } else {
    ox0 = std::ceil(box.minX()) + 1, oy0 = std::ceil(box.minY()) + 1;
    ox1 = std::floor(box.maxX()) - 1, oy1 = std::floor(box.maxY()) - 1;
  }
  ox0 = std::max({ox0, 0.0, cx0}), oy0 = std::max({oy0, 0.0, cy0});
  ox1 = std::min({ox1, static_cast<double>(target_->width()), cx1}), oy1 = std::min({oy1, targetH, cy1});
  if (ox1 > ox0 && oy1 > oy0)
    p.opaque = {static_cast<int>(ox0), static_cast<int>(oy0), static_cast<int>(ox1), static_cast<int>(oy1)};
  return true;
}

void Compositor::drawTexture(const Texture& texture, const Affine& contentToWorld, uint8_t opacity, Color3B color,
                             BlendMode mode) {
  if (!target_ || target_->empty() || texture.empty() || texture.pending() || opacity == 0) return;
  const Rect* clip = clips_.empty() ? nullptr : &clips_.back();
  if (recording_) {
    items_.push_back({&texture, contentToWorld, opacity, color, mode, clip != nullptr, clip ? *clip : Rect{}});
    return;
  }
  drawNow(texture, contentToWorld, opacity, color, mode, clip);
}

void Compositor::drawNow(const Texture& texture, const Affine& contentToWorld, uint8_t opacity, Color3B color,
                         BlendMode mode, const Rect* clip, const PixelRect* limit) {
  Placement p;
  if (!place(texture, contentToWorld, clip, p)) return;
  const Affine& m = p.m;
  const bool axisAligned = p.axisAligned, translationOnly = p.translationOnly;
  if (limit && !overlap({p.x0, p.y0, p.x1, p.y1}, *limit)) return;
  target_->touched();
  if (!axisAligned) {
    drawTurned(texture, m, p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0, opacity, color, mode, limit);
    return;
  }
  // The pixels drawn: every pixel comes out as when all of the picture is drawn.
  int dx = p.x0, dy = p.y0, x1 = p.x1, y1 = p.y1;
  if (limit) {
    dx = std::max(dx, limit->x0), dy = std::max(dy, limit->y0);
    x1 = std::min(x1, limit->x1), y1 = std::min(y1, limit->y1);
  }
  const int w = x1 - dx, h = y1 - dy;

  // One pixel stretched over a box of whole pixels (a camera's flash, a veil): each
  // pixel the box covers takes that one texel, so it is a solid fill, which pixman
  // does many times faster than sampling for each pixel. The colour is the one the
  // sampling would give: tinted as a tinted picture is, faded as by the mask below.
  if (texture.width() == 1 && texture.height() == 1 && m.a > 0 && m.d > 0 && wholePixel(m.tx) && wholePixel(m.ty) &&
      wholePixel(m.tx + m.a) && wholePixel(m.ty + m.d)) {
    uint32_t texel = color == Color3B::white() ? texture.pixels()[0] : tintTexel(texture.pixels()[0], color);
    if (opacity < 255) texel = mulDiv255(texel, opacity);
    auto channel = [texel](int shift) { return static_cast<uint16_t>(((texel >> shift) & 0xff) * 257); };
    const pixman_color_t fill{channel(16), channel(8), channel(0), channel(24)};
    pixman_image_t* solid = pixman_image_create_solid_fill(&fill);
    pixman_image_composite32(operatorFor(mode), solid, nullptr, target_->image(), 0, 0, 0, 0, dx, dy, w, h);
    pixman_image_unref(solid);
    return;
  }

  pixman_image_t* mask = nullptr;
  if (opacity < 255) {
    pixman_color_t alpha{0, 0, 0, static_cast<uint16_t>(opacity * 257)};
    mask = pixman_image_create_solid_fill(&alpha);
  }
  pixman_image_t* src = nullptr;
  bool plain = color == Color3B::white();
  pixman_op_t op = operatorFor(mode);

  if (!plain) {
    src = texture.tintedImage(color);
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
    // Halves round the same way on both sides of zero, so pictures that meet at a
    // fractional position (the two scenes of a slide) leave no seam between them.
    int sx = dx - static_cast<int>(std::floor(m.tx + 0.5)), sy = dy - static_cast<int>(std::floor(m.ty + 0.5));
    pixman_image_composite32(op, src, mask, target_->image(), sx, sy, 0, 0, dx, dy, w, h);
  } else {
    Affine inv = m.inverse();
    // pixman's transform is 16.16 fixed point, under 32768 each: a picture shrunk hard
    // and drawn far out lands, undone, too far from the origin. Measured from the first
    // target pixel drawn, it lands inside the picture.
    constexpr double kFixedMax = 32767;
    int sx = dx, sy = dy;
    if (std::abs(inv.tx) > kFixedMax || std::abs(inv.ty) > kFixedMax) {
      inv.tx += inv.a * p.x0 + inv.c * p.y0;
      inv.ty += inv.b * p.x0 + inv.d * p.y0;
      sx = dx - p.x0, sy = dy - p.y0;
    }
    bool fits = true;
    for (double v : {inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty}) fits = fits && std::abs(v) <= kFixedMax;
    if (!fits) {  // shrunk below 1/32768: less than a pixel of anything
      pixman_image_unref(src);
      if (mask) pixman_image_unref(mask);
      return;
    }
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(inv.a);
    t.matrix[0][1] = pixman_double_to_fixed(inv.c);
    t.matrix[0][2] = pixman_double_to_fixed(inv.tx);
    t.matrix[1][0] = pixman_double_to_fixed(inv.b);
    t.matrix[1][1] = pixman_double_to_fixed(inv.d);
    t.matrix[1][2] = pixman_double_to_fixed(inv.ty);
    pixman_image_set_transform(src, &t);
    bool exactScale = axisAligned && nearInteger(m.a) && nearInteger(m.d) && m.a > 0 && m.d > 0;
    pixman_image_set_filter(src, exactScale ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
    pixman_image_composite32(op, src, mask, target_->image(), sx, sy, 0, 0, dx, dy, w, h);
  }
  pixman_image_unref(src);
  if (mask) pixman_image_unref(mask);
}

void Compositor::drawTurned(const Texture& texture, const Affine& m, int dx, int dy, int w, int h, uint8_t opacity,
                            Color3B color, BlendMode mode, const PixelRect* limit) {
  // Each target row's span is where the turned outline (grown by half a pixel for the filter) crosses it.
  const float tw = texture.size().width, th = texture.size().height;
  Vec2 q[4] = {m.apply({-0.5f, -0.5f}), m.apply({tw + 0.5f, -0.5f}), m.apply({tw + 0.5f, th + 0.5f}),
               m.apply({-0.5f, th + 0.5f})};
  // A round picture's colour lies in a disc (an ellipse when drawn stretched): past it
  // a sample's four texels are all clear, and each row draws only the part of its
  // span within it. The samples still step on from where the outline puts the span's
  // start, so every pixel drawn is as before.
  const Affine inv = m.inverse();
  const Vec2 centre = m.apply({tw / 2, th / 2});
  const double reach = texture.contentRadius() + 2;
  const double qa = inv.a * inv.a + inv.b * inv.b, qb = inv.a * inv.c + inv.b * inv.d, qc = inv.c * inv.c + inv.d * inv.d;
  spans_.clear();
  for (int y = dy; y < dy + h; ++y) {
    double top = y, bottom = y + 1.0;
    double lo = 1e30, hi = -1e30;
    for (int e = 0; e < 4; ++e) {
      Vec2 p0 = q[e], p1 = q[(e + 1) % 4];
      if (p0.y >= top && p0.y <= bottom) lo = std::min(lo, double(p0.x)), hi = std::max(hi, double(p0.x));
      for (double yy : {top, bottom}) {
        if ((p0.y - yy) * (p1.y - yy) > 0 || p0.y == p1.y) continue;
        double x = p0.x + (p1.x - p0.x) * (yy - p0.y) / (p1.y - p0.y);
        lo = std::min(lo, x), hi = std::max(hi, x);
      }
    }
    if (!(hi > lo)) continue;  // no edge crosses this row: lo and hi are still their far-out seeds
    int x0 = static_cast<int>(std::max<double>(dx, std::floor(lo)));
    int x1 = static_cast<int>(std::min<double>(dx + w, std::ceil(hi)));
    if (x1 <= x0) continue;
    // The pixel centres on this row whose samples lie within `reach` of the picture's centre.
    const double ry = y + 0.5 - centre.y;
    const double b = ry * qb, c = ry * ry * qc - reach * reach, d = b * b - qa * c;
    if (d < 0) continue;
    const double root = std::sqrt(d);
    // Cut to the span while still in floating point, then made a whole number.
    int from = static_cast<int>(std::clamp(std::ceil(centre.x + (-b - root) / qa - 0.5), double(x0), double(x1)));
    int to = static_cast<int>(std::clamp(std::floor(centre.x + (-b + root) / qa - 0.5) + 1, double(x0), double(x1)));
    if (limit) {
      if (y < limit->y0 || y >= limit->y1) continue;
      from = std::max(from, limit->x0), to = std::min(to, limit->x1);
    }
    if (from < to) spans_.push_back({y, x0, x1, from, to});
  }
  warmTexels(texture, inv);
  switch (mode) {
    case BlendMode::Normal:
      blendTurned<BlendMode::Normal>(*target_, texture, inv, spans_, opacity, color);
      break;
    case BlendMode::Additive:
      blendTurned<BlendMode::Additive>(*target_, texture, inv, spans_, opacity, color);
      break;
    case BlendMode::Erase:
      blendTurned<BlendMode::Erase>(*target_, texture, inv, spans_, opacity, color);
      break;
  }
}

// A turned picture is sampled along slanted lines, which the processor's prefetch
// cannot follow: on a frame after the picture was last drawn (other pictures drawn
// between, the thread asleep) nearly every texel row the walk comes to is a miss to
// memory. Read first in order, one texel per cache line of the rows the spans take
// texels from, the picture streams in many times faster.
void Compositor::warmTexels(const Texture& texture, const Affine& inv) {
  if (spans_.empty()) return;
  double u0 = 1e30, u1 = -1e30, v0 = 1e30, v1 = -1e30;
  for (const RowSpan& sp : spans_)
    for (double x : {sp.from + 0.5, sp.to - 0.5}) {
      const double u = inv.a * x + inv.c * (sp.y + 0.5) + inv.tx, v = inv.b * x + inv.d * (sp.y + 0.5) + inv.ty;
      u0 = std::min(u0, u), u1 = std::max(u1, u), v0 = std::min(v0, v), v1 = std::max(v1, v);
    }
  const int sw = texture.width(), sh = texture.height();
  auto texel = [](double at, int last) { return static_cast<int>(std::clamp(std::floor(at), 0.0, double(last))); };
  const int i0 = texel(u0 - 1, sw - 1), i1 = texel(u1 + 1, sw - 1), j0 = texel(v0 - 1, sh - 1), j1 = texel(v1 + 1, sh - 1);
  constexpr int kTexelsPerLine = 64 / sizeof(uint32_t);
  uint32_t sum = 0;
  for (int j = j0; j <= j1; ++j) {
    const uint32_t* row = texture.pixels() + static_cast<size_t>(j) * sw;
    for (int i = i0; i < i1; i += kTexelsPerLine) sum += row[i];
    sum += row[i1];
  }
  warmed_ = sum;
}

// The walk of the tree lives beside the compositor so drawing has one home.
void Node::visit(Compositor& compositor, const Affine& parentWorld) {
  if (!isVisible() || (isKeptOutOfPictures() && compositor.drawsPicture())) return;
  Affine world = nudged_ && !compositor.drawsPicture() ? parentWorld * nudge_ * nodeToParentTransform()
                                                       : parentWorld * nodeToParentTransform();
  // Scaled to nothing: neither the node nor its children can show.
  if (std::abs(world.a * world.d - world.b * world.c) < 1e-12) return;
  const auto& kids = getChildren();
  size_t i = 0;
  for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) kids[i]->visit(compositor, world);
  draw(compositor, world);
  for (; i < kids.size(); ++i) kids[i]->visit(compositor, world);
}

}  // namespace engine
