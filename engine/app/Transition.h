// A timed change from the running scene to a new one. The new scene is entered
// when the transition begins and the old one is destroyed when it ends; all
// input is off in between.
#pragma once

#include "engine/core/Scene.h"
#include "engine/render/Compositor.h"
#include "engine/render/Texture.h"

namespace engine {

enum class TransitionKind {
  SlideInFromTop,     // the new scene pushes the old one down and out
  SlideInFromBottom,  // the new scene pushes the old one up and out
  MoveInFromRight,    // the new scene moves in over the old one
  CrossFade,          // the old scene fades into the new one
};

const char* transitionName(TransitionKind kind);

class TransitionScene : public Scene {
 public:
  static TransitionScene* create(TransitionKind kind, float duration, Scene* incoming);
  ~TransitionScene() override;

  TransitionKind kind() const { return kind_; }
  float duration() const { return duration_; }
  Scene* incoming() const { return in_; }
  Scene* outgoing() const { return out_; }
  // 0 at the start, 1 at the end; the compositor uses it for the cross-fade.
  float progress() const { return progress_; }
  bool finished() const { return finished_; }

  void onEnter() override;
  void onExit() override;
  // Draws the old scene and the new one as the kind of transition wants.
  void visit(Compositor& compositor, const Affine& parentWorld) override;

 private:
  friend class Engine;
  friend class TransitionProgress;
  TransitionScene(TransitionKind kind, float duration, Scene* incoming);
  void begin(Scene* outgoing);
  void setProgress(float p);
  void finish();

  TransitionKind kind_;
  float duration_;
  Scene* in_;
  Scene* out_ = nullptr;
  float progress_ = 0;
  bool finished_ = false;
  // The picture of the new scene, kept from frame to frame (a cross-fade's, a slide's).
  RefPtr<Texture> fadeLayer_;
  // What that picture holds, so that each frame redraws only what moved.
  FrameMemory fadeMemory_;
  // The same picture for any drawing without a memory of its own.
  RefPtr<Texture> wholeLayer_;
  // The old scene, kept the same way under the fade: a veil over all of the screen
  // changes every pixel each frame, and what lies under it is copied rather than drawn.
  // A slide that pushes the old scene out keeps it the same way.
  RefPtr<Texture> outLayer_;
  FrameMemory outMemory_;
  bool outStarted_ = false;
  // The old scene's picture, on the first frame that keeps it, starts as that last frame.
  void startFromLastFrame(const Compositor& compositor);
  // Draws a slide; a scene moving in over the old one as a picture of itself at rest.
  void slide(Compositor& compositor, const Affine& parentWorld);
};

}  // namespace engine
