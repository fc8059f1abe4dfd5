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
  Texture* target = compositor.target();
  if (!target) return;
  // In a frame drawn with the memory of the last, the picture is kept, and drawn
  // as a frame of its own over clear: where nothing of the new scene moved, it stays
  // as the last frame left it (a phone cannot draw a whole scene twice a frame).
  // Any other drawing (a picture of the game, a frame drawn whole) draws it afresh
  // in a picture of its own, and leaves the kept one as it was.
  const bool kept = compositor.drawsKeptFrame();
  auto fit = [target](RefPtr<Texture>& layer) {
    if (!layer || layer->width() != target->width() || layer->height() != target->height())
      layer.reset(Texture::create(target->width(), target->height()));
  };
  if (out_) {
    // Under an opaque clear colour, the old scene kept as a frame of its own over that
    // colour and copied whole is the old scene drawn there.
    const Color4B under = compositor.keptFrameBackground();
    if (kept && under.a == 255) {
      fit(outLayer_);
      Compositor(outLayer_.get()).drawFrame(out_, parentWorld, under, &outMemory_);
      compositor.drawTexture(*outLayer_.get(), Affine::identity());
    } else {
      out_->visit(compositor, parentWorld);
    }
  }
  // The new scene as one picture faded in over the old: fading each node on its own would show through.
  RefPtr<Texture>& layer = kept ? fadeLayer_ : wholeLayer_;
  fit(layer);
  Compositor inner(layer.get());
  if (kept) {
    inner.drawFrame(in_, parentWorld, {0, 0, 0, 0}, &fadeMemory_);
  } else {
    layer->clear();
    in_->visit(inner, parentWorld);
  }
  compositor.drawTexture(*layer.get(), Affine::identity(), static_cast<uint8_t>(progress_ * 255.f + 0.5f));
}

}  // namespace engine
