// A node that shows a picture. Its content size is the picture's size.
#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/render/Compositor.h"

namespace engine {

class Sprite : public Node {
 public:
  // From an asset name or a full path in the game's folders. A missing or
  // unreadable picture gives an empty sprite (and one log line), never null.
  static Sprite* create(const std::string& file);
  static Sprite* createWithTexture(Texture* texture);
  static Sprite* create();
  ~Sprite() override;

  // Shows another picture; position, anchor and scale stay, the content size follows the picture.
  void setTexture(Texture* texture);
  Texture* getTexture() const { return texture_; }
  void setImageFile(const std::string& file) override;

  void setBlendMode(BlendMode m) { blend_ = m; }
  BlendMode getBlendMode() const { return blend_; }

  void draw(Compositor& compositor, const Affine& world) override;

  bool init() override;

 private:
  Texture* texture_ = nullptr;
  BlendMode blend_ = BlendMode::Normal;
};

}  // namespace engine
