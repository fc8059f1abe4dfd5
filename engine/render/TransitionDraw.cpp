#include "engine/app/Transition.h"

#include <cmath>
#include <vector>

#include "engine/render/Compositor.h"

namespace engine {

namespace {
// A picture the size of the frame for a transition, kept for the next one when this
// one ends: a new one is megabytes of fresh memory, and touching them first costs
// more than drawing a scene into them.
RefPtr<Texture> frameLayer(int width, int height) {
  static std::vector<RefPtr<Texture>> kept;
  for (const RefPtr<Texture>& t : kept)
    if (t->referenceCount() == 1 && t->width() == width && t->height() == height) return t;
  kept.emplace_back(Texture::create(width, height));
  return kept.back();
}

// `layer` the size of `target`, from the kept ones when it is not already.
void fit(RefPtr<Texture>& layer, const Texture& target) {
  if (!layer || layer->width() != target.width() || layer->height() != target.height())
    layer = frameLayer(target.width(), target.height());
}
}  // namespace

void TransitionScene::visit(Compositor& compositor, const Affine& parentWorld) {
  if (kind_ != TransitionKind::CrossFade) {
    slide(compositor, parentWorld);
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
  if (out_) {
    // Under an opaque clear colour, the old scene kept as a frame of its own over that
    // colour and copied whole is the old scene drawn there.
    const Color4B under = compositor.keptFrameBackground();
    if (kept && under.a == 255) {
      fit(outLayer_, *target);
      Compositor(outLayer_.get()).drawFrame(out_, parentWorld, under, &outMemory_);
      compositor.drawTexture(*outLayer_.get(), Affine::identity());
    } else {
      out_->visit(compositor, parentWorld);
    }
  }
  // The new scene as one picture faded in over the old: fading each node on its own would show through.
  RefPtr<Texture>& layer = kept ? fadeLayer_ : wholeLayer_;
  fit(layer, *target);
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
  // The new scene comes in over the old one, drawn where it stands.
  if (out_) out_->visit(compositor, parentWorld);
  // Pushing the old scene out, in a picture of the game, or over a clear colour that
  // is not opaque, so is the new one.
  if (kind_ != TransitionKind::MoveInFromRight || !target || under.a != 255) {
    in_->visit(compositor, parentWorld);
    return;
  }
  // Moving in over a scene that stands still, the new scene slides as one picture of
  // itself at rest: everything in it moves every frame, and a phone cannot draw a
  // whole scene again each frame. Kept from frame to frame, the picture is redrawn
  // only where the scene changed, and copied to where the slide has it; of the old
  // scene, nothing is redrawn. Any frame drawn whole does the same in a picture of
  // its own, so the two give the same pixels.
  const Vec2 at = in_->getPosition();  // whole units (setProgress): a unit is a pixel
  // Still wholly off the frame (the first frame, the one that builds the scene): not
  // drawn, so that its first picture is not drawn in the same frame.
  if (std::abs(at.x) >= target->width() || std::abs(at.y) >= target->height()) return;
  const bool kept = compositor.drawsKeptFrame();
  RefPtr<Texture>& layer = kept ? fadeLayer_ : wholeLayer_;
  fit(layer, *target);
  Compositor(layer.get())
      .drawFrame(in_, parentWorld * Affine::translation(-at.x, -at.y), {0, 0, 0, 0}, kept ? &fadeMemory_ : nullptr);
  compositor.drawTexture(*layer.get(), Affine::translation(at.x, at.y));
}

}  // namespace engine
