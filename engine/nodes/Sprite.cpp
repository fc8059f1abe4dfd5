/*
 * Holds one counted reference to the texture a sprite shows, sizes the node from it and passes it
 * to the compositor at draw time; every change of picture goes through setTexture.
 */
#include "engine/nodes/Sprite.h"

#include "engine/render/TextureCache.h"

namespace engine {

Sprite* Sprite::create() { return createNode<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
  Sprite* s = createNode<Sprite>();
  if (s) s->setTexture(TextureCache::get().addImage(file));
  return s;
}

Sprite* Sprite::createWithTexture(Texture* texture) {
  Sprite* s = createNode<Sprite>();
  if (s) s->setTexture(texture);
  return s;
}

bool Sprite::init() {
  setAnchorPoint({0.5f, 0.5f});
  return true;
}

Sprite::~Sprite() {
  if (texture_) texture_->release();
}

void Sprite::setTexture(Texture* texture) {
  // Setting the same texture again also leaves alone a content size changed since.
  if (texture == texture_) return;
  if (texture) texture->retain();
  if (texture_) texture_->release();
  texture_ = texture;
  setContentSize(texture_ ? texture_->size() : Size{});
}

void Sprite::setImageFile(const std::string& file) { setTexture(TextureCache::get().addImage(file)); }

void Sprite::draw(Compositor& compositor, const Affine& world) {
  // Without a texture only the sprite itself is skipped: Node::visit still walks its children.
  if (texture_) compositor.drawTexture(*texture_, world, getOpacity(), getColor(), blend_);
}

}  // namespace engine
