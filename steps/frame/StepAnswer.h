// The "not this" answer of a play step. A touch the step gives nothing to do is
// still answered where it landed: what was touched wobbles a little (or a soft
// ring spreads on empty space) and a soft, low "uh-uh" says not this one. Two
// such tries in a row bring the step's hint at once, instead of after its five
// still seconds.
//
// Like the hint, the answer only looks. The wobble is a look-only nudge of the
// touched object's drawing: never an action, a move, a scale, a tag or a change
// of visibility, so no rule of the step sees it, and pictures drawn into render
// targets (the dessert picture, the keepsake) leave it out. The ring is drawn by
// this node, over the step and under the hint.
#pragma once

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/nodes/Sprite.h"

class StepHint;

class StepAnswer : public engine::Node {
 public:
  static constexpr float kWobbleSeconds = 0.45f;
  static constexpr float kRippleSeconds = 0.5f;
  // Tries in a row after which the hint shows at once.
  static constexpr int kTriesBeforeHint = 2;

  // Adds the answer over everything of `step`, under its hint.
  static StepAnswer* attach(engine::Node* step);

  // Answers a touch that did nothing: `touched` wobbles, or with none a ring
  // spreads from `at` (in the step layer's coordinates).
  void answer(engine::Vec2 at, engine::Node* touched);
  // A touch that did something: the run of tries starts again.
  void progress() { tries_ = 0; }

  int triesInARow() const { return tries_; }
  // What wobbles now, or null (a ring, or nothing).
  engine::Node* wobbling() const { return wobbling_.get(); }
  bool isRippling() const { return rippleAge_ >= 0; }

  // The topmost object of `step` drawn at `p` (step coordinates) that a wobble
  // can answer for, or null for empty space: shown, not see-through, not the
  // background or a picture filling most of the screen.
  static engine::Node* objectAt(engine::Node* step, engine::Vec2 p, std::initializer_list<engine::Node*> ignored);

  bool init() override;
  ~StepAnswer() override;
  void tick(float dt);

 private:
  void stopWobble();
  StepHint* hint() const;

  engine::RefPtr<engine::Node> wobbling_;
  float wobbleAge_ = 0;
  float wobbleDegrees_ = 0;
  float rippleAge_ = -1;
  engine::Sprite* ring_ = nullptr;
  int tries_ = 0;
};
