#include "steps/frame/SaveFlash.h"

#include <algorithm>

#include "app/Screen.h"
#include "app/Sounds.h"
#include "engine/actions/Action.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// Over the hint (1000) too: nothing of the screen shows through the white.
constexpr int kFlashZ = 2000;
// Up fast, down slower, as a camera's flash looks; never wholly white.
constexpr float kRiseSeconds = 0.06f;
constexpr float kFallSeconds = 0.34f;
constexpr float kBrightest = 200;
// A small "no": sideways and back, twice, in under a third of a second.
constexpr float kShakeStep = 0.06f;
constexpr float kShakeWidth = 10;

class KeepAnswer : public Sprite {
 public:
  std::shared_ptr<const SaveResult> handed;
  Sprite* button = nullptr;  // the scene graph keeps it alive as long as this answer
  float elapsed = -1;        // below 0 while the outcome is unknown

  void tick(float dt) {
    if (elapsed < 0) {
      switch (outcome()) {
        case Outcome::Unknown:
          return;
        case Outcome::NotKept:
          shake();
          unschedule(&KeepAnswer::tick);
          return;
        case Outcome::Kept:
          // Known during the frame before: the flash begins with this one.
          elapsed = 0;
          setVisible(true);
          sfx::play(sfx::kShutter);
          break;
      }
    }
    elapsed += dt;
    float level =
        elapsed < kRiseSeconds ? elapsed / kRiseSeconds : 1 - std::min(1.0f, (elapsed - kRiseSeconds) / kFallSeconds);
    setOpacity(static_cast<uint8_t>(kBrightest * level));
    if (elapsed >= kRiseSeconds + kFallSeconds) {
      setVisible(false);
      unschedule(&KeepAnswer::tick);
    }
  }

 private:
  enum class Outcome { Unknown, Kept, NotKept };
  Outcome outcome() const {
    if (handed->state() == SaveResult::State::Pending) return Outcome::Unknown;
    switch (handed->kept()) {
      case SaveResult::Kept::Waiting:
        return Outcome::Unknown;
      case SaveResult::Kept::Kept:
        return handed->state() == SaveResult::State::Written ? Outcome::Kept : Outcome::NotKept;
      case SaveResult::Kept::NotAsked:  // no host took it
      case SaveResult::Kept::NotKept:
        return Outcome::NotKept;
    }
    return Outcome::NotKept;
  }

  void shake() {
    sfx::play(sfx::kNotKept);
    if (!button) return;
    // "By" steps that add up to nothing: the button ends where it was, whatever else moves it.
    button->runAction(Sequence::create(MoveBy::create(kShakeStep, {kShakeWidth, 0}),
                                       MoveBy::create(2 * kShakeStep, {-2 * kShakeWidth, 0}),
                                       MoveBy::create(2 * kShakeStep, {2 * kShakeWidth, 0}),
                                       MoveBy::create(kShakeStep, {-kShakeWidth, 0})));
  }
};

}  // namespace

void answerKeeping(Node* screen, Sprite* button, std::shared_ptr<const SaveResult> handed) {
  if (!screen) return;
  auto* answer = createNode<KeepAnswer>();
  if (!answer) return;
  answer->button = button;
  answer->setKeptOutOfPictures(true);
  answer->setVisible(false);
  screen->addChild(answer, kFlashZ);
  if (!handed) {
    // The picture could not even be asked for: nothing was kept.
    auto none = std::make_shared<SaveResult>();
    none->finish(false);
    handed = std::move(none);
  }
  answer->handed = std::move(handed);
  Texture* white = Texture::createWithPixels(1, 1, {0xffffffffu});
  if (white) answer->setTexture(white);
  Size win = screen::win();
  answer->setAnchorPoint({0, 0});
  answer->setPosition(screen->convertToNodeSpace({0, 0}));
  answer->setScale(win.width, win.height);
  answer->setOpacity(0);
  answer->schedule(&KeepAnswer::tick, 0);
}
