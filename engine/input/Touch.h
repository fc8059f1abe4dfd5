// A finger on the screen. Locations are kept in view coordinates (pixels of the
// window, origin top-left, y down) and converted to design units on request.
#pragma once

#include "engine/core/Geometry.h"

namespace engine {

class Touch {
 public:
  Touch(int id, Vec2 view) : id_(id), start_(view), previous_(view), current_(view) {}
  int getId() const { return id_; }
  Vec2 getLocationInView() const { return current_; }
  Vec2 getPreviousLocationInView() const { return previous_; }
  Vec2 getStartLocationInView() const { return start_; }
  // In design units (origin bottom-left, y up), through the render view.
  Vec2 getLocation() const;
  Vec2 getStartLocation() const;
  void moveTo(Vec2 view) {
    previous_ = current_;
    current_ = view;
  }

 private:
  int id_;
  Vec2 start_, previous_, current_;
};

// Key codes the game sees. Escape on desktop and the back key on phones are the same code.
enum class KeyCode : int {
  None = 0,
  Enter = 13,
  Back = 27,
  Space = 32,
  F11 = 1011,
  Other = 9999,
};

}  // namespace engine
