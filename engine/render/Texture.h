// A picture in memory: premultiplied 32-bit pixels (alpha in the top byte,
// native order), stored top row first. Textures are read by the compositor and
// written by render targets; the y flip to the design space happens only there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

union pixman_image;

namespace engine {

class Texture : public Ref {
 public:
  // A transparent picture of w x h pixels.
  static Texture* create(int width, int height);
  // Takes premultiplied pixels, top row first; the size must match.
  static Texture* createWithPixels(int width, int height, std::vector<uint32_t> pixels);
  ~Texture() override;

  int width() const { return width_; }
  int height() const { return height_; }
  Size size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }

  // A picture of the texture cache whose pixels are still on their way: it has its
  // size, draws nothing and reads as transparent until they are in. Its pixels() are
  // null (nobody writes into a cached picture).
  bool pending() const { return !empty() && pixels_.empty(); }

  uint32_t* pixels() { return pixels_.data(); }
  const uint32_t* pixels() const { return pixels_.data(); }
  // Pixel (x, y) with y counted from the top row; premultiplied ARGB.
  uint32_t pixel(int x, int y) const { return pending() ? 0 : pixels_[static_cast<size_t>(y) * width_ + x]; }
  void clear(Color4B c = {0, 0, 0, 0});

  // Every pixel fully opaque: the compositor may copy instead of blend.
  bool isOpaque() const { return opaque_; }
  // Call after writing pixels directly.
  void pixelsChanged();
  // Changes with every change of the pixels; never the same for two pictures, so
  // a frame that shows (texture, version) again shows the same pixels.
  uint64_t version() const { return version_; }
  // The compositor calls this after drawing into the picture.
  void touched();

  // The key the texture cache knows it by ("" for pictures made in memory).
  const std::string& key() const { return key_; }

  // The radius about the picture's centre (in its pixels) inside which a bilinear
  // sample is surely opaque, whatever the angle it is drawn at; 0 when none is.
  // Worked out once for each version of the pixels.
  float opaqueRadius() const;
  // The distance from the picture's centre (in its pixels) of the farthest texel
  // centre that is not clear: outside it the picture is all clear, whatever its angle.
  // Worked out once for each version of the pixels.
  float contentRadius() const;
  // Texels [x0, x1) x [y0, y1), top row first, all fully opaque, about the picture's
  // middle: the part of a rounded panel or a round pan that hides what lies under
  // it. Empty when the middle texel is not opaque. Worked out once for each version.
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };
  Box opaqueBox() const;

  // For the compositor only.
  pixman_image* image() const { return image_; }
  pixman_image* opaqueImage() const { return opaqueImage_; }
  // The picture with its colour channels times `c` (alpha untouched), as a new image
  // of the caller's own (its transform is the caller's to set). The tinted pixels are
  // kept until the pixels or the colour change: a tinted banner is drawn again every
  // frame something moves near it, and tinting all of it each time cost a phone a
  // few milliseconds a frame.
  pixman_image* tintedImage(Color3B c) const;

 private:
  friend class TextureCache;
  friend class Compositor;  // knows when a frame it drew is opaque
  Texture(int w, int h, std::vector<uint32_t> pixels);
  struct Pending {};
  // No room is taken for the pixels yet: a window-sized picture's zeros cost a slow
  // phone milliseconds of the frame that asked for it, only to be copied over.
  Texture(int w, int h, Pending);
  // The pixels of a pending picture arrive (false, and it stays pending, when they
  // are not of its size); `opaque`: every one is, as the reader that read them found.
  bool takePixels(std::vector<uint32_t>&& pixels, bool opaque);
  // A new version of the pixels, whose opacity is known.
  void changed(bool opaque);
  int width_;
  int height_;
  std::vector<uint32_t> pixels_;
  bool opaque_ = false;
  uint64_t version_;
  std::string key_;
  pixman_image* image_ = nullptr;
  pixman_image* opaqueImage_ = nullptr;
  mutable std::vector<uint32_t> tinted_;
  mutable uint64_t tintedVersion_ = 0;
  mutable Color3B tintedColor_;
  mutable float opaqueRadius_ = 0;
  mutable uint64_t radiusVersion_ = 0;
  mutable float contentRadius_ = 0;
  mutable uint64_t contentVersion_ = 0;
  mutable Box opaqueBox_;
  mutable uint64_t boxVersion_ = 0;
};

// A premultiplied pixel's colour channels times `c` (alpha untouched), as a tinted
// picture shows them.
inline uint32_t tintTexel(uint32_t p, Color3B c) {
  return (p & 0xff000000u) | ((((p >> 16) & 0xff) * (c.r + 1u) >> 8) << 16) |
         ((((p >> 8) & 0xff) * (c.g + 1u) >> 8) << 8) | ((p & 0xff) * (c.b + 1u) >> 8);
}

// Packs straight (non-premultiplied) RGBA into a premultiplied pixel, and back.
uint32_t premultiply(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
Color4B unpremultiply(uint32_t pixel);

}  // namespace engine
