#include "engine/app/Transition.h"
#include "engine/render/Compositor.h"

namespace engine {

void TransitionScene::visit(Compositor& compositor, const Affine& parentWorld) {
  Texture* target = compositor.target();
  if (kind_ != TransitionKind::CrossFade) {
    slide(compositor, parentWorld);
    return;
  }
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

void TransitionScene::slide(Compositor& compositor, const Affine& parentWorld) {
  Texture* target = compositor.target();
  const Color4B under = compositor.keptFrameBackground();
  // The new scene comes in over the old one. In a picture of the game, or over a
  // clear colour that is not opaque, both are drawn where they stand.
  if (!target || under.a != 255) {
    if (out_) out_->visit(compositor, parentWorld);
    in_->visit(compositor, parentWorld);
    return;
  }
  // In a frame, each scene slides as one picture of itself at rest: everything in
  // both moves every frame, and a phone cannot draw two whole scenes a frame. Kept
  // from frame to frame, each picture is redrawn only where its scene changed, and
  // copied to where the slide has it; the old one over the frame's clear colour, as
  // it would be drawn in place, the new one over clear. Any frame drawn whole does
  // the same in pictures of its own, so the two give the same pixels.
  const bool kept = compositor.drawsKeptFrame();
  auto layered = [&](Scene* scene, RefPtr<Texture>& keptLayer, FrameMemory& memory, RefPtr<Texture>& wholeLayer,
                     Color4B clear) {
    RefPtr<Texture>& layer = kept ? keptLayer : wholeLayer;
    if (!layer || layer->width() != target->width() || layer->height() != target->height())
      layer.reset(Texture::create(target->width(), target->height()));
    // The scenes move by whole units (setProgress), and a unit is a pixel of the frame.
    const Vec2 at = scene->getPosition();
    const Affine rest = parentWorld * Affine::translation(-at.x, -at.y);
    Compositor(layer.get()).drawFrame(scene, rest, clear, kept ? &memory : nullptr);
    compositor.drawTexture(*layer.get(), Affine::translation(at.x, at.y));
  };
  if (out_) layered(out_, outLayer_, outMemory_, wholeOutLayer_, under);
  layered(in_, fadeLayer_, fadeMemory_, wholeLayer_, {0, 0, 0, 0});
}

}  // namespace engine
