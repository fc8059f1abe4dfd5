#include "engine/app/Transition.h"
#include "engine/render/Compositor.h"

namespace engine {

void TransitionScene::visit(Compositor& compositor, const Affine& parentWorld) {
  if (kind_ != TransitionKind::CrossFade) {
    // The new scene comes in over the old one.
    if (out_) out_->visit(compositor, parentWorld);
    in_->visit(compositor, parentWorld);
    return;
  }
  if (out_) out_->visit(compositor, parentWorld);
  // The new scene as one picture faded in over the old: fading each node on its own would show through.
  Texture* target = compositor.target();
  if (!target) return;
  if (!fadeLayer_ || fadeLayer_->width() != target->width() || fadeLayer_->height() != target->height())
    fadeLayer_.reset(Texture::create(target->width(), target->height()));
  fadeLayer_->clear();
  Compositor inner(fadeLayer_.get());
  in_->visit(inner, parentWorld);
  compositor.drawTexture(*fadeLayer_.get(), Affine::identity(), static_cast<uint8_t>(progress_ * 255.f + 0.5f));
}

}  // namespace engine
