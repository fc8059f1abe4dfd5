#include "engine/app/Transition.h"

#include <algorithm>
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

// A scene at `at` (whole units: a unit is a pixel) shows on `target` at all.
bool onFrame(Vec2 at, const Texture& target) {
  return std::abs(at.x) < target.width() && std::abs(at.y) < target.height();
}

// Draws `scene` at rest into `layer` (sized to the frame; with `memory`, only what
// changed since), over `background`, and the layer where the scene stands.
void drawAsPicture(Compositor& compositor, Scene* scene, const Affine& parentWorld, RefPtr<Texture>& layer,
                   FrameMemory* memory, Color4B background, const PixelRect* within = nullptr) {
  const Vec2 at = scene->getPosition();
  fit(layer, *compositor.target());
  Compositor(layer.get()).drawFrame(scene, parentWorld * Affine::translation(-at.x, -at.y), background, memory, within);
  compositor.drawTexture(*layer.get(), Affine::translation(at.x, at.y));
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
      startFromLastFrame(compositor);
      drawAsPicture(compositor, out_, parentWorld, outLayer_, &outMemory_, under);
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

void TransitionScene::startFromLastFrame(const Compositor& compositor) {
  // The old scene drew the last frame: its picture starts as a copy of that frame, and
  // its first frame draws only what changed, not the whole scene beside the new one.
  if (outStarted_) return;
  outStarted_ = true;
  fit(outLayer_, *compositor.target());
  compositor.takeLastFrame(*outLayer_.get(), outMemory_);
}

void TransitionScene::slide(Compositor& compositor, const Affine& parentWorld) {
  Texture* target = compositor.target();
  const Color4B under = compositor.keptFrameBackground();
  // In a picture of the game, or over a clear colour that is not opaque, both scenes
  // are drawn where they stand.
  if (!target || under.a != 255) {
    if (out_) out_->visit(compositor, parentWorld);
    in_->visit(compositor, parentWorld);
    return;
  }
  const bool kept = compositor.drawsKeptFrame();
  // Each scene that moves is drawn as one picture of itself at rest, copied to where
  // the slide has it: everything in it moves every frame, and a phone cannot draw a
  // whole scene again each frame. Kept from frame to frame, such a picture is redrawn
  // only where its scene changed. Any frame drawn whole does the same in a picture of
  // its own, so the two give the same pixels.
  if (kind_ != TransitionKind::MoveInFromRight) {
    // Pushed out, the old scene goes as a picture that starts as the last frame; the
    // new one, drawn afresh as it comes, is drawn where it stands. On the first frame
    // (the one that builds the new scene) the old one has not moved yet, and is drawn
    // where it stands, so nothing of it is drawn: its picture starts on the next.
    if (out_) {
      const Vec2 at = out_->getPosition();  // whole units (setProgress): a unit is a pixel
      if (at.x == 0 && at.y == 0) {
        out_->visit(compositor, parentWorld);
      } else if (onFrame(at, *target)) {
        if (kept) startFromLastFrame(compositor);
        drawAsPicture(compositor, out_, parentWorld, kept ? outLayer_ : wholeLayer_, kept ? &outMemory_ : nullptr,
                      under);
      }
    }
    in_->visit(compositor, parentWorld);
    return;
  }
  // Moving in over a scene that stands still, the old scene is drawn where it stands,
  // and of it nothing is redrawn; the new one slides as a picture of itself.
  if (out_) out_->visit(compositor, parentWorld);
  const Vec2 at = in_->getPosition();
  // Still wholly off the frame (the first frame, the one that builds the scene): not
  // drawn, so that its first picture is not drawn in the same frame.
  if (!onFrame(at, *target)) return;
  // Only the part of the picture on the frame is drawn, so the scene's first picture
  // is drawn a part at a time as it comes in, not all on one frame.
  const int w = target->width(), h = target->height(), dx = static_cast<int>(at.x), dy = static_cast<int>(at.y);
  const PixelRect shown{std::max(0, -dx), std::max(0, dy), std::min(w, w - dx), std::min(h, h + dy)};
  drawAsPicture(compositor, in_, parentWorld, kept ? fadeLayer_ : wholeLayer_, kept ? &fadeMemory_ : nullptr,
                {0, 0, 0, 0}, &shown);
}

}  // namespace engine
