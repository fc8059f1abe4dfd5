// Drawing less changes no pixel: what an opaque picture drawn later covers is
// left out, and a frame it covers wholly is not cleared first. Each case is
// drawn node by node, nothing left out, as the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/app/Engine.h"
#include "engine/app/Transition.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Compositor.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Culling : public testing_support::EngineTest {};

Texture* picture(int w, int h, uint32_t seed, bool opaque) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < px.size(); ++i) {
    uint32_t v = static_cast<uint32_t>(i) * 2654435761u + seed * 40503u;
    px[i] = premultiply(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, opaque ? 255 : static_cast<uint8_t>(v >> 24));
  }
  return Texture::createWithPixels(w, h, std::move(px));
}

// An opaque disc with a soft rim in a square of clear corners, as a bowl's contents are;
// `margin` pixels of clear between its rim and the square's sides.
Texture* disc(int size, uint32_t seed, double margin = 0) {
  std::vector<uint32_t> px(static_cast<size_t>(size) * size);
  const double c = size / 2.0, rim = size / 2.0 - 3 - margin;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double d = std::hypot(x + 0.5 - c, y + 0.5 - c);
      const uint32_t v = static_cast<uint32_t>(y * size + x) * 2654435761u + seed;
      const uint8_t a = d < rim ? 255 : d < rim + 3 ? static_cast<uint8_t>(255 * (rim + 3 - d) / 3) : 0;
      px[static_cast<size_t>(y) * size + x] = premultiply(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, a);
    }
  return Texture::createWithPixels(size, size, std::move(px));
}

// A panel with round corners of clear and soft texels and an opaque middle, as the stove is.
Texture* rounded(int w, int h, uint32_t seed) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  const double r = 9;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double dx = std::max({r - (x + 0.5), x + 0.5 - (w - r), 0.0});
      const double dy = std::max({r - (y + 0.5), y + 0.5 - (h - r), 0.0});
      const double out = std::hypot(dx, dy) - (r - 2);
      const uint8_t a = out <= 0 ? 255 : out < 2 ? static_cast<uint8_t>(255 * (2 - out) / 2) : 0;
      const uint32_t v = static_cast<uint32_t>(y * w + x) * 2654435761u + seed;
      px[static_cast<size_t>(y) * w + x] = premultiply(v & 0xff, (v >> 8) & 0xff, (v >> 16) & 0xff, a);
    }
  return Texture::createWithPixels(w, h, std::move(px));
}

Sprite* sprite(Node* parent, Texture* t, float x, float y, float scale = 1, float angle = 0) {
  Sprite* s = Sprite::createWithTexture(t);
  s->setPosition(x, y);
  s->setScale(scale);
  s->setRotation(angle);
  parent->addChild(s);
  return s;
}

TEST_F(Culling, LeavingOutWhatAnOpaquePictureCoversChangesNoPixel) {
  const int W = 120, H = 90;
  struct Case {
    const char* name;
    std::function<void(Node*)> build;
  };
  const Case cases[] = {
      {"an opaque background over everything",
       [](Node* n) {
         sprite(n, picture(30, 30, 1, false), 40, 40, 1, 30);
         sprite(n, picture(20, 20, 2, false), 70, 50)->setBlendMode(BlendMode::Erase);
         sprite(n, picture(W, H, 3, true), W / 2.f, H / 2.f);
         sprite(n, picture(20, 20, 4, false), 60, 45, 1.5f, 10);
       }},
      {"at a fractional place",
       [](Node* n) {
         sprite(n, picture(30, 30, 5, false), 40, 40);
         sprite(n, picture(W, H, 6, true), W / 2.f + 0.4f, H / 2.f - 0.3f);
       }},
      {"scaled: its filtered edge lets the edge under it show",
       [](Node* n) {
         sprite(n, picture(W, H, 7, false), W / 2.f, H / 2.f);
         sprite(n, picture(4, 4, 17, true), 19.5f, 45);  // inside its box, under its soft left edge
         sprite(n, picture(50, 40, 8, true), 60.3f, 45.2f, 1.7f);
       }},
      {"covering part, or half transparent, or added",
       [](Node* n) {
         sprite(n, picture(40, 40, 9, false), 30, 30);
         sprite(n, picture(30, 30, 10, true), 35, 35);
         sprite(n, picture(60, 60, 11, true), 70, 45)->setOpacity(128);
         sprite(n, picture(60, 60, 12, true), 80, 45)->setBlendMode(BlendMode::Additive);
         sprite(n, picture(W, H, 13, true), W / 2.f, H / 2.f, 1, 0.01f);  // turned a hair: not a cover
       }},
      {"tinted opaque",
       [](Node* n) {
         sprite(n, picture(30, 30, 14, false), 40, 40);
         sprite(n, picture(W, H, 15, true), W / 2.f, H / 2.f)->setColor({200, 120, 40});
       }},
      {"turned discs hide the middle of what is under them, and no more",
       [](Node* n) {
         sprite(n, picture(W, H, 18, false), W / 2.f, H / 2.f);
         sprite(n, picture(50, 50, 19, false), 50, 40, 1, 12);
         sprite(n, disc(56, 20), 52, 44, 1, 33);
         sprite(n, disc(40, 21), 70.4f, 50.7f, 1, 171)->setScaleX(1.6f);  // squeezed, over the first's edge
         sprite(n, disc(30, 22), 20, 20, 1, 45)->setOpacity(254);         // not quite opaque: no cover
         sprite(n, picture(10, 10, 23, false), 25, 22);
       }},
      {"a turned disc hides what lies wholly within it, and no more",
       [](Node* n) {
         sprite(n, picture(W, H, 24, true), W / 2.f, H / 2.f);
         // Under a mix, layers of it the same size and smaller, turned with it or not,
         // and then wider ones whose rims show round its soft edge.
         for (int k = 0; k < 8; ++k)
           sprite(n, disc(64, 25 + k, 24 - 3 * k), 44 + (k % 3) * 0.3f, 45, 1, k % 2 ? 0 : 20.f * k);
         sprite(n, picture(12, 12, 33, false), 44, 45, 1.5f, 60);  // a square: its corners reach out
         sprite(n, disc(64, 38, 11), 44, 45, 1, 15)->setScaleX(1.8f);   // within it one way, not the other
         sprite(n, disc(24, 39), 68, 45, 1, 40);                        // small enough, but off its middle
         sprite(n, disc(64, 34), 44, 45, 1, 33);
         // Squeezed: it hides only what lies within its narrow way.
         sprite(n, disc(30, 35, 4), 95, 45, 1, 80);
         sprite(n, disc(30, 36, 2), 95, 45, 1.3f, 10);
         sprite(n, disc(40, 37), 95, 45, 1, 100)->setScaleX(0.7f);
       }},
      {"the opaque middle of pictures that are not opaque all over, unscaled and unturned",
       [](Node* n) {
         sprite(n, picture(W, H, 40, true), W / 2.f, H / 2.f);
         sprite(n, picture(50, 40, 41, false), 45, 40);
         sprite(n, disc(20, 42), 30, 30);
         sprite(n, rounded(70, 50, 43), 50.4f, 44.7f);  // over both, at a fractional place
         sprite(n, picture(12, 12, 44, false), 50, 45);  // over it
         sprite(n, disc(40, 45), 95, 50, 1.2f);          // scaled: no cover
         sprite(n, picture(10, 10, 46, false), 95, 50);
         sprite(n, disc(30, 47), 20, 70)->setColor({90, 200, 120});  // tinted: still a cover
         sprite(n, picture(16, 12, 48, true), 20, 70);
       }},
      {"nothing opaque: the background shows", [](Node* n) { sprite(n, picture(30, 30, 16, false), 40, 40); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* root = Node::create();
    c.build(root);
    Texture* expected = Texture::create(W, H);
    Texture* actual = Texture::create(W, H);
    actual->clear({255, 0, 255, 255});  // what a frame left before: must be cleared or covered
    Compositor reference(expected);
    reference.clear({10, 20, 30, 255});
    root->visit(reference, Affine::identity());
    Compositor(actual).drawFrame(root, {10, 20, 30, 255});
    int differ = 0;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) differ += expected->pixel(x, y) != actual->pixel(x, y);
    EXPECT_EQ(differ, 0);
  }
}

// A frame over an opaque colour is copied as an opaque picture, unless a picture in
// it erased a hole: then what lies under it shows through the hole.
TEST_F(Culling, AFrameDrawnAsAPictureIsOpaqueButWhereErased) {
  for (bool erase : {false, true}) {
    SCOPED_TRACE(erase ? "with a hole" : "whole");
    Node* scene = Node::create();
    sprite(scene, picture(30, 30, 1, false), 20, 20);
    if (erase) sprite(scene, picture(10, 10, 2, true), 40, 40)->setBlendMode(BlendMode::Erase);
    RefPtr<Texture> frame(Texture::create(64, 64));
    Compositor(frame.get()).drawFrame(scene, {40, 50, 60, 255});
    EXPECT_EQ(frame->isOpaque(), !erase);
    Node* over = Node::create();
    sprite(over, frame.get(), 32, 32);
    RefPtr<Texture> expected(Texture::create(64, 64)), actual(Texture::create(64, 64));
    Compositor reference(expected.get());
    reference.clear({200, 0, 0, 255});
    over->visit(reference, Affine::identity());
    Compositor(actual.get()).drawFrame(over, {200, 0, 0, 255});
    EXPECT_TRUE(std::equal(expected->pixels(), expected->pixels() + 64 * 64, actual->pixels()));
    EXPECT_EQ(actual->pixel(40, 64 - 40) >> 16 & 0xff, erase ? 200u : 40u) << "the hole shows what is under it";
  }
}

// A transition keeps its pictures of both scenes between frames and redraws only
// what moved in them: with things moving in both, every frame drawn with the memory
// of the last (the first of them after a frame of the old scene alone) equals it
// drawn whole, over an opaque clear colour or a clear one, with an old scene that
// covers the screen or one that does not. A slide's scenes, each slid as a picture
// of itself, also look as they do drawn in place.
TEST_F(Culling, ATransitionKeepsPicturesOfBothScenesAndRedrawsWhatMoved) {
  for (TransitionKind kind : {TransitionKind::CrossFade, TransitionKind::SlideInFromTop,
                              TransitionKind::SlideInFromBottom, TransitionKind::MoveInFromRight})
    for (bool oldCovers : {true, false})
      for (Color4B background : {Color4B{40, 50, 60, 255}, Color4B{0, 0, 0, 0}}) {
        SCOPED_TRACE(std::string(transitionName(kind)) +
                     (oldCovers ? ", an old scene that covers the screen" : ", an old scene that does not") +
                     (background.a == 255 ? ", opaque clear colour" : ", clear"));
        Scene* old = runScene();
        if (oldCovers) sprite(old, picture(768, 1024, 1, true), 384, 512);
        sprite(old, picture(60, 60, 2, false), 100, 100)->runAction(MoveBy::create(1, {400, 300}));
        sprite(old, picture(40, 40, 6, false), -10, 500);  // hanging off the side
        RefPtr<Texture> kept(Texture::create(768, 1024)), whole(Texture::create(768, 1024));
        RefPtr<Texture> inPlace(Texture::create(768, 1024));
        FrameMemory memory;
        // The old scene's last frame, which its picture in the transition starts from.
        advance(1.0 / 60);
        Compositor(kept.get()).drawFrame(old, background, &memory);
        Scene* next = Scene::create();
        sprite(next, picture(768, 1024, 3, true), 384, 512);
        sprite(next, picture(90, 70, 4, false), 600, 200, 1, 20)->runAction(MoveBy::create(1, {-300, 500}));
        sprite(next, picture(50, 50, 5, false), 300, 800);  // still
        Engine::get().replaceScene(TransitionScene::create(kind, 0.5f, next));
        int moving = 0;
        for (int frame = 0; frame < 40; ++frame) {
          advance(1.0 / 60);
          Scene* shown = Engine::get().getRunningScene();
          moving += dynamic_cast<TransitionScene*>(shown) != nullptr;
          Compositor(kept.get()).drawFrame(shown, background, &memory);
          Compositor(whole.get()).drawFrame(shown, background);
          ASSERT_TRUE(std::equal(kept->pixels(), kept->pixels() + 768 * 1024, whole->pixels())) << "frame " << frame;
          if (kind == TransitionKind::CrossFade) continue;
          // Node by node, each scene where it stands.
          Compositor reference(inPlace.get());
          reference.clear(background);
          shown->visit(reference, Affine::identity());
          ASSERT_TRUE(std::equal(inPlace->pixels(), inPlace->pixels() + 768 * 1024, whole->pixels()))
              << "frame " << frame;
        }
        EXPECT_GT(moving, 20) << "frames of the transition";
      }
}

}  // namespace
