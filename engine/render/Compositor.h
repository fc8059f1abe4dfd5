// Draws the scene graph into a picture with pixman, in z-order, with each
// node's world transform, visibility, opacity and colour. Every picture goes
// through drawTexture: it is the one hot path, kept in one place so a faster
// path can replace it.
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/Texture.h"

namespace engine {

class Node;

enum class BlendMode {
  Normal,    // source over destination
  Additive,  // source added to destination (particles)
  Erase,     // source zero, destination one minus source alpha: cuts the source's shape out
};

// Pixels [x0, x1) of target row y (top row first), of which [from, to) are drawn:
// samples step from x0, so a span drawn in part gives the pixels drawn whole.
struct RowSpan {
  int y, x0, x1, from, to;
};

// A rectangle of target pixels, [x0, x1) x [y0, y1), top row first.
struct PixelRect {
  int x0, y0, x1, y1;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  int area() const { return empty() ? 0 : (x1 - x0) * (y1 - y0); }
};

// What the last frame drew into a picture that is kept from frame to frame (a
// window's, a page's): the next frame then redraws only where something differs,
// and its pixels are those a whole redraw would give.
class FrameMemory {
 public:
  // The next frame draws everything (the picture was written by something else).
  void forget() { valid_ = false; }
  // The rectangles the last frame drew anew: all of the picture when it drew all.
  const std::vector<PixelRect>& damage() const { return damage_; }

 private:
  friend class Compositor;
  struct Entry {
    const Texture* texture;
    uint64_t version;
    Affine world;
    uint8_t opacity;
    Color3B color;
    BlendMode mode;
    bool clipped;
    Rect clip;
    PixelRect box;
    bool operator==(const Entry& o) const;
  };
  std::vector<Entry> entries_;
  Color4B background_{};
  int width_ = 0, height_ = 0;
  const Texture* target_ = nullptr;
  uint64_t version_ = 0;
  bool valid_ = false;
  PixelRect within_{};  // the pixels the last frame drew in, all others left as they were
  std::vector<PixelRect> damage_;
};

class Compositor {
 public:
  // Draws into `target`, whose pixels are design units (1:1), y up.
  explicit Compositor(Texture* target);

  Texture* target() const { return target_; }
  // Drawing a picture of the game (a render target) rather than the screen: nodes
  // kept out of pictures are left out, and look-only nudges too.
  void setDrawsPicture(bool on) { drawsPicture_ = on; }
  bool drawsPicture() const { return drawsPicture_; }
  // Walking a frame drawn with the memory of the frame before (a window's, a page's):
  // a node that keeps a picture of its own may then keep that picture's memory too.
  bool drawsKeptFrame() const { return keptMemory_ != nullptr; }
  // The colour such a frame is cleared to where nothing covers it.
  Color4B keptFrameBackground() const { return keptBackground_; }
  // While such a frame is walked: copies the picture as the last frame left it, and
  // that frame's memory, into a picture of the same size and its own memory. A scene
  // that drew the last frame, drawn there with that memory, then redraws only what
  // changed since, as if it had drawn the last frame there. False, and nothing
  // copied, when the last frame is not known (drawn whole, or written over since).
  bool takeLastFrame(Texture& into, FrameMemory& memory) const;
  void clear(Color4B c = {0, 0, 0, 0});

  // Draws `root` and everything under it; `parentWorld` places root's parent.
  // What an opaque picture drawn later covers wholly is left out.
  void drawTree(Node* root, const Affine& parentWorld = Affine::identity());
  // A whole frame: cleared to `background` unless an opaque picture covers it, then the tree.
  // With `memory` of the frame before in the same picture, only what changed is drawn.
  void drawFrame(Node* root, Color4B background, FrameMemory* memory = nullptr);
  // The same with root's parent placed by `parentWorld`. With `within`, only those
  // pixels are drawn, and of them those the last frame with this memory left out are
  // drawn whole: a picture shown a growing part at a time (a scene moving in) is drawn
  // a part at a time, not all on the first frame.
  void drawFrame(Node* root, const Affine& parentWorld, Color4B background, FrameMemory* memory,
                 const PixelRect* within = nullptr);

  // Draws a picture whose content space (its pixels, origin at the lower-left
  // corner, y up) maps to the design space by `contentToWorld`.
  void drawTexture(const Texture& texture, const Affine& contentToWorld, uint8_t opacity = 255,
                   Color3B color = Color3B::white(), BlendMode mode = BlendMode::Normal);

  // Limits drawing to a rectangle of the design space, nested clips intersect.
  void pushClip(const Rect& worldRect);
  void popClip();

 private:
  struct Item {
    const Texture* texture;
    Affine world;
    uint8_t opacity;
    Color3B color;
    BlendMode mode;
    bool clipped;
    Rect clip;
  };
  struct PixelBox {
    int x0, y0, x1, y1;
  };
  // Where a picture lands: its transform to target pixels, the target pixels it
  // may touch, and those it replaces wholly (empty unless opaque and unturned).
  struct Placement {
    Affine m;
    int x0, y0, x1, y1;
    bool axisAligned, translationOnly;
    PixelBox opaque;
    Vec2 centre;        // where the picture's centre lands
    double least, most;  // the least and the most the transform stretches a length by
  };
  bool place(const Texture& texture, const Affine& contentToWorld, const Rect* clip, Placement& p) const;
  void draw(Node* root, const Affine& parentWorld, const Color4B* background, FrameMemory* memory,
            const PixelRect* within = nullptr);
  // `limit`: only these target pixels are drawn, each as a draw of the whole would give it.
  void drawNow(const Texture& texture, const Affine& contentToWorld, uint8_t opacity, Color3B color, BlendMode mode,
               const Rect* clip, const PixelRect* limit = nullptr);
  void warmTexels(const Texture& texture, const Affine& inv);
  void drawTurned(const Texture& texture, const Affine& m, int dx, int dy, int w, int h, uint8_t opacity,
                  Color3B color, BlendMode mode, const PixelRect* limit);
  Texture* target_;
  std::vector<Rect> clips_;
  std::vector<RowSpan> spans_;
  // What warmTexels read, kept so the reads are not left out.
  uint32_t warmed_ = 0;
  bool recording_ = false;
  bool drawsPicture_ = false;
  FrameMemory* keptMemory_ = nullptr;  // the memory of the frame being walked, if it has one
  Color4B keptBackground_{0, 0, 0, 0};
  std::vector<Item> items_;
};

}  // namespace engine
