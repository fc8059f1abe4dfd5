#include "engine/nodes/RenderTarget.h"

#include "engine/app/Engine.h"
#include "engine/render/Png.h"
#include "engine/system/Files.h"
#include "engine/system/Log.h"

namespace engine {

RenderTarget* RenderTarget::create(int width, int height) {
  auto* rt = new (std::nothrow) RenderTarget();
  if (!rt) return nullptr;
  if (!rt->initWithSize(width, height)) {
    delete rt;
    return nullptr;
  }
  rt->autorelease();
  return rt;
}

bool RenderTarget::initWithSize(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  texture_ = Texture::create(width, height);
  texture_->retain();
  setContentSize(texture_->size());
  setAnchorPoint({0.5f, 0.5f});
  return true;
}

RenderTarget::~RenderTarget() {
  delete drawing_;
  if (texture_) texture_->release();
}

void RenderTarget::begin() {
  if (!drawing_) drawing_ = new Compositor(texture_);
}

void RenderTarget::beginWithClear(Color4B c) {
  begin();
  clear(c);
}

void RenderTarget::render(Node* node) {
  if (!node) return;
  if (drawing_) {
    node->visit(*drawing_, Affine::identity());
    return;
  }
  // Drawing outside begin/end still draws, as one begin-draw-end.
  Compositor once(texture_);
  node->visit(once, Affine::identity());
}

void RenderTarget::end() {
  delete drawing_;
  drawing_ = nullptr;
}

void RenderTarget::clear(Color4B c) { texture_->clear(c); }

bool RenderTarget::saveToFile(const std::string& bareName) {
  std::string path = Files::get().writableFile(bareName);
  if (path.empty()) return false;
  // Kept alive until the frame is drawn, when the file is written.
  retain();
  Engine::get().runAfterDraw([this, path, bareName] {
    if (writePng(path, texture_->width(), texture_->height(), texture_->pixels()))
      trace::emit("file", bareName + " written");
    release();
  });
  return true;
}

void RenderTarget::draw(Compositor& compositor, const Affine& world) {
  compositor.drawTexture(*texture_, world, getOpacity(), getColor());
}

}  // namespace engine
