#include "steps/frame/SaveFlash.h"

#include <algorithm>

#include "app/Screen.h"
#include "app/Sounds.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Over the hint (1000) too: nothing of the screen shows through the white.
constexpr int kFlashZ = 2000;
// Up fast, down slower, as a camera's flash looks; never wholly white.
constexpr float kRiseSeconds = 0.06f;
constexpr float kFallSeconds = 0.34f;
constexpr float kBrightest = 200;

class SaveFlash : public Sprite {
 public:
  std::shared_ptr<const SaveResult> written;
  float elapsed = -1;  // below 0 while the write is pending

  void tick(float dt) {
    if (elapsed < 0) {
      if (!written || written->state() == SaveResult::State::Pending) {
        if (!written) unschedule(&SaveFlash::tick);
        return;
      }
      if (written->state() == SaveResult::State::Failed) {
        unschedule(&SaveFlash::tick);
        return;
      }
      // Written during the frame before: the flash begins with this one.
      elapsed = 0;
      setVisible(true);
      sfx::play(sfx::kShutter);
    }
    elapsed += dt;
    float level =
        elapsed < kRiseSeconds ? elapsed / kRiseSeconds : 1 - std::min(1.0f, (elapsed - kRiseSeconds) / kFallSeconds);
    setOpacity(static_cast<uint8_t>(kBrightest * level));
    if (elapsed >= kRiseSeconds + kFallSeconds) {
      setVisible(false);
      unschedule(&SaveFlash::tick);
    }
  }
};

}  // namespace

void flashWhenWritten(Node* screen, std::shared_ptr<const SaveResult> written) {
  if (!screen || !written) return;
  Texture* white = Texture::createWithPixels(1, 1, {0xffffffffu});
  auto* flash = createNode<SaveFlash>();
  if (!white || !flash) return;
  flash->setTexture(white);
  Size win = screen::win();
  flash->setAnchorPoint({0, 0});
  flash->setPosition(screen->convertToNodeSpace({0, 0}));
  flash->setScale(win.width, win.height);
  flash->setOpacity(0);
  flash->setVisible(false);
  flash->written = std::move(written);
  screen->addChild(flash, kFlashZ);
  flash->schedule(&SaveFlash::tick, 0);
}
