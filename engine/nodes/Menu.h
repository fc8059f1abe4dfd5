// Menus of image buttons. A button shows its normal picture, and its selected
// picture while the finger that pressed it is still on it; it is activated when
// that finger lifts on it. The menu takes those touches for itself, so a touch
// that begins on one of its buttons never reaches the screen below; any other
// touch passes through untouched.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Texture.h"

namespace engine {

class MenuImageButton : public Node {
 public:
  using Callback = std::function<void(MenuImageButton*)>;

  // Two asset names; a missing picture leaves that look empty (and logs it), never
  // null. The button's content size is its normal picture's. Anchored at its centre.
  static MenuImageButton* create(const std::string& normalFile, const std::string& selectedFile, Callback callback);

  void setCallback(Callback callback) { callback_ = std::move(callback); }
  // A disabled button claims no touch and cannot be activated.
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }

  // Runs the callback when enabled, as a finger lifting on the button does.
  void activate();

  Texture* getNormalImage() const { return normal_.get(); }
  Texture* getSelectedImage() const { return selectedImage_.get(); }
  // The picture drawn now.
  Texture* shownImage() const;

  void draw(Compositor& compositor, const Affine& world) override;
  bool init() override;

 private:
  friend class Menu;
  void setSelected(bool s) { selected_ = s; }

  RefPtr<Texture> normal_;
  RefPtr<Texture> selectedImage_;
  Callback callback_;
  bool enabled_ = true;
  bool selected_ = false;
};

class Menu : public Node {
 public:
  // The menu's origin is at its position; its buttons stand at their own positions inside it.
  static Menu* create();
  static Menu* create(MenuImageButton* button);
  static Menu* create(const std::vector<MenuImageButton*>& buttons);
  ~Menu() override;

  // The button held by a finger now, or null.
  MenuImageButton* pressedButton() const { return pressed_.get(); }

  void onEnter() override;
  void onExit() override;

 private:
  bool touchBegan(Touch* touch);
  void touchMoved(Touch* touch);
  void touchEnded(Touch* touch);
  void touchCancelled(Touch* touch);
  // The top-most enabled, visible button under a point of the design space.
  MenuImageButton* buttonAt(Vec2 world) const;
  bool isHit(const MenuImageButton* button, Vec2 world) const;
  void letGo();

  RefPtr<TouchOneByOneListener> listener_;
  RefPtr<MenuImageButton> pressed_;
  int touchId_ = -1;
};

}  // namespace engine
