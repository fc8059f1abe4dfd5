// An off-screen picture the game draws nodes into, shown as a node and saved as
// a PNG file. What is drawn into it is drawn at once.
#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/render/Compositor.h"

namespace engine {

class RenderTarget : public Node {
 public:
  // A fully transparent picture of width x height design units.
  static RenderTarget* create(int width, int height);
  ~RenderTarget() override;

  // Between begin and end, render() draws nodes into the picture.
  void begin();
  void beginWithClear(Color4B c);
  // Draws `node` with all its children in their current state; the node is placed
  // by its own position as if its parent stood at the picture's lower-left corner.
  void render(Node* node);
  void end();
  void clear(Color4B c = {0, 0, 0, 0});

  // Saves a PNG with alpha under a bare name in the writable folder, once the
  // current frame has been drawn. The file is replaced atomically. False at once
  // when the name is refused.
  bool saveToFile(const std::string& bareName);

  Texture* getTexture() const { return texture_; }
  void draw(Compositor& compositor, const Affine& world) override;

 private:
  bool initWithSize(int width, int height);
  Texture* texture_ = nullptr;
  Compositor* drawing_ = nullptr;
};

}  // namespace engine
