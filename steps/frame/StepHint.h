// The idle hint of a play step. A child who cannot read the banner and has not
// moved on for a while is shown what to do next: what must be tapped glows and
// pulses, what must be dragged is carried once along its way by a hand.
//
// The hint only looks: it draws its own overlay (a glow, a copy of the target's
// picture, the hand) above the step, listens to touches without taking them, and
// never runs an action on, moves, scales or tags any object of the step, so a
// "busy while it runs an action" test of the step is never fooled by a pulse.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Ref.h"
#include "engine/nodes/Sprite.h"

// What the step asks for next, as the hint shows it.
struct HintTarget {
  enum class Kind { None, Tap, Drag };
  Kind kind = Kind::None;
  // Tap: what glows and pulses (an invisible hit area glows only).
  // Drag: what the hand carries (a faint copy rides under the fingertip); may be null.
  engine::Node* node = nullptr;
  // Drag: the finger's way in the step layer's coordinates; one point is a tap by the hand.
  std::vector<engine::Vec2> path;

  static HintTarget none() { return {}; }
  static HintTarget tap(engine::Node* n) { return {Kind::Tap, n, {}}; }
  static HintTarget drag(engine::Node* n, std::vector<engine::Vec2> way) { return {Kind::Drag, n, std::move(way)}; }
  static HintTarget handTap(engine::Vec2 at) { return {Kind::Drag, nullptr, {at}}; }
  // The next button once it shows (the last thing every step asks for).
  static HintTarget tapIfShown(engine::Node* n) { return n && n->isVisible() ? tap(n) : none(); }

  // Two answers ask for the same thing: no progress was made between them.
  bool sameAs(const HintTarget& o) const;
};

// Offered (its tag) and not busy with an action of its own: ready to be used.
bool readyToUse(const engine::Node* n, int offeredTag);
// Shown, and all of it inside the window (a thumbnail not scrolled half away).
bool wholeOnScreen(const engine::Node* n);

class StepHint : public engine::Node {
 public:
  using Finder = std::function<HintTarget()>;

  // How long a step may stand still before its hint shows.
  static constexpr float kIdleSeconds = 5.0f;

  // Adds the hint over everything of `step`; `finder` says what is to be done now
  // (asked every frame, so it must only read the step's state).
  static StepHint* attach(engine::Node* step, Finder finder);

  bool isShowing() const { return showing_; }
  // The child has tried what is not the way more than once: show the way now,
  // without the still seconds, as soon as the finger is up and the target in
  // view (within a second, or the chance is let go). A new touch calls it off.
  void hurry() { hurryLeft_ = kHurrySeconds; }
  static constexpr float kHurrySeconds = 1.0f;
  // What the hint currently shows (None while it waits).
  const HintTarget& shown() const { return shownTarget_; }

  void tick(float dt);
  bool init() override;

 private:
  void stop();
  void begin(const HintTarget& t);
  void drawTap(float t);
  void drawDrag(float t);
  // The rectangle of `n`'s picture, in this node's coordinates.
  engine::Rect boxOf(engine::Node* n) const;

  friend class HintGhost;
  Finder finder_;
  HintTarget waitingFor_;
  HintTarget shownTarget_;
  // What is shown stays alive while its copy is drawn, whatever the step does with it.
  engine::RefPtr<engine::Node> held_;
  float idle_ = 0;
  float hurryLeft_ = 0;
  float elapsed_ = 0;
  bool showing_ = false;
  bool fingerDown_ = false;
  engine::Sprite* glow_ = nullptr;
  engine::Sprite* hand_ = nullptr;
  class HintGhost* ghost_ = nullptr;
};
