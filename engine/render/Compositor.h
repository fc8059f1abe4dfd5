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
  void clear(Color4B c = {0, 0, 0, 0});

  // Draws `root` and everything under it; `parentWorld` places root's parent.
  void drawTree(Node* root, const Affine& parentWorld = Affine::identity());

  // Draws a picture whose content space (its pixels, origin at the lower-left
  // corner, y up) maps to the design space by `contentToWorld`.
  void drawTexture(const Texture& texture, const Affine& contentToWorld, uint8_t opacity = 255,
                   Color3B color = Color3B::white(), BlendMode mode = BlendMode::Normal);

  // Limits drawing to a rectangle of the design space, nested clips intersect.
  void pushClip(const Rect& worldRect);
  void popClip();

 private:
  void drawTurned(const Texture& texture, const Affine& m, int dx, int dy, int w, int h, uint8_t opacity,
                  Color3B color, BlendMode mode);
  Texture* target_;
  std::vector<Rect> clips_;
  std::vector<RowSpan> spans_;
};

}  // namespace engine
