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

// Pixels [x0, x1) of target row y (top row first).
struct RowSpan {
  int y, x0, x1;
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
  void clear(Color4B c = {0, 0, 0, 0});

  // Draws `root` and everything under it; `parentWorld` places root's parent.
  // What an opaque picture drawn later covers wholly is left out.
  void drawTree(Node* root, const Affine& parentWorld = Affine::identity());
  // A whole frame: cleared to `background` unless an opaque picture covers it, then the tree.
  void drawFrame(Node* root, Color4B background);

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
  };
  bool place(const Texture& texture, const Affine& contentToWorld, const Rect* clip, Placement& p) const;
  void draw(Node* root, const Affine& parentWorld, const Color4B* background);
  void drawNow(const Texture& texture, const Affine& contentToWorld, uint8_t opacity, Color3B color, BlendMode mode,
               const Rect* clip);
  void drawTurned(const Texture& texture, const Affine& m, int dx, int dy, int w, int h, uint8_t opacity,
                  Color3B color, BlendMode mode);
  Texture* target_;
  std::vector<Rect> clips_;
  std::vector<RowSpan> spans_;
  bool recording_ = false;
  bool drawsPicture_ = false;
  std::vector<Item> items_;
};

}  // namespace engine
