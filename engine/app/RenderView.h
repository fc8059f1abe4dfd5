// The window as the game sees it: its frame in pixels and the design
// resolution that the pictures are laid out in, shown in the frame as the fit
// policy says. Touches map through the same rectangle the picture is shown in.
#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

enum class FitPolicy {
  // Each axis stretched by its own factor to fill the frame: no borders, no cropping.
  ExactFit,
  // The whole design at its own aspect, as large as fits, centred: bars fill the rest (letterbox).
  ShowAll,
};

class RenderView : public Ref {
 public:
  static RenderView* create(const std::string& name, Size framePixels);
  // A view of the engine's default size, 768 x 1024 pixels, for a game that has to make its own.
  static RenderView* create(const std::string& name) { return create(name, {768, 1024}); }
  const std::string& name() const { return name_; }

  Size getFrameSize() const { return frame_; }
  // The platform reports a new window size here; the design space stays as set.
  void setFrameSize(Size s) { frame_ = s; }
  // Insets of the frame the picture must not cover (a phone's status and
  // navigation bars, its camera cutout), in view pixels: the picture fits in
  // what is left, and the bars around it include the insets.
  void setInsets(float left, float top, float right, float bottom);

  void setDesignResolutionSize(float w, float h, FitPolicy policy);
  bool hasDesignResolution() const { return design_.width > 0 && design_.height > 0; }
  Size getDesignResolutionSize() const { return hasDesignResolution() ? design_ : frame_; }
  FitPolicy policy() const { return policy_; }

  // Where the design picture is shown, in view pixels (origin top-left, y down).
  Rect viewport() const;
  // View pixels (origin top-left, y down) to design units (origin bottom-left, y up).
  Vec2 viewToDesign(Vec2 view) const;
  Vec2 designToView(Vec2 design) const;

 private:
  RenderView(std::string name, Size frame) : name_(std::move(name)), frame_(frame) {}
  std::string name_;
  Size frame_;
  Size design_;
  float insetLeft_ = 0, insetTop_ = 0, insetRight_ = 0, insetBottom_ = 0;
  FitPolicy policy_ = FitPolicy::ExactFit;
};

}  // namespace engine
