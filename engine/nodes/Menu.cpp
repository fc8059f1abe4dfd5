#include "engine/nodes/Menu.h"

#include <cmath>

#include "engine/app/Engine.h"
#include "engine/render/Compositor.h"
#include "engine/render/TextureCache.h"

namespace engine {

// --- button ----------------------------------------------------------------------

MenuImageButton* MenuImageButton::create(const std::string& normalFile, const std::string& selectedFile,
                                         Callback callback) {
  MenuImageButton* b = createNode<MenuImageButton>();
  if (!b) return nullptr;
  b->normal_.reset(TextureCache::get().addImage(normalFile));
  b->selectedImage_.reset(selectedFile == normalFile ? b->normal_.get() : TextureCache::get().addImage(selectedFile));
  b->callback_ = std::move(callback);
  Texture* sizeFrom = b->normal_ ? b->normal_.get() : b->selectedImage_.get();
  b->setContentSize(sizeFrom ? sizeFrom->size() : Size{});
  return b;
}

bool MenuImageButton::init() {
  setAnchorPoint({0.5f, 0.5f});
  return true;
}

void MenuImageButton::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) selected_ = false;
}

void MenuImageButton::activate() {
  if (!enabled_ || !callback_) return;
  // The callback may remove the button (a new screen, say): keep it alive until it returns.
  retain();
  Callback cb = callback_;
  cb(this);
  Ref::release();
}

Texture* MenuImageButton::shownImage() const {
  if (selected_ && selectedImage_) return selectedImage_.get();
  return normal_.get();
}

void MenuImageButton::draw(Compositor& compositor, const Affine& world) {
  if (Texture* t = shownImage()) compositor.drawTexture(*t, world, getOpacity(), getColor());
}

// --- menu ------------------------------------------------------------------------

Menu* Menu::create() {
  return createNode<Menu>();
}

Menu* Menu::create(MenuImageButton* button) {
  return create(std::vector<MenuImageButton*>{button});
}

Menu* Menu::create(const std::vector<MenuImageButton*>& buttons) {
  Menu* m = createNode<Menu>();
  if (!m) return nullptr;
  for (MenuImageButton* b : buttons)
    if (b) m->addChild(b);
  return m;
}

Menu::~Menu() {
  if (listener_) Engine::get().eventDispatcher().removeEventListener(listener_.get());
}

void Menu::onEnter() {
  // A menu taken out with cleanup lost its listener; coming back, it needs a new one.
  if (!listener_ || !listener_->isRegistered()) {
    auto* l = TouchOneByOneListener::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [this](Touch* t) { return touchBegan(t); };
    l->onTouchMoved = [this](Touch* t) { touchMoved(t); };
    l->onTouchEnded = [this](Touch* t) { touchEnded(t); };
    l->onTouchCancelled = [this](Touch* t) { touchCancelled(t); };
    listener_.reset(l);
    Engine::get().eventDispatcher().addEventListenerWithSceneGraphPriority(l, this);
  }
  Node::onEnter();
}

void Menu::onExit() {
  Node::onExit();
  // The finger's end will not reach a menu that has left the scene: forget it, and
  // drop the listener that still counts the touch as its own.
  if (pressed_) {
    letGo();
    Engine::get().eventDispatcher().removeEventListener(listener_.get());
    listener_.reset();
  }
}

bool Menu::isHit(const MenuImageButton* button, Vec2 world) const {
  const Node* parent = button->getParent();
  if (!parent) return false;
  Affine toWorld = parent->nodeToWorldTransform();
  // A menu scaled to nothing has no place on the screen to be touched.
  if (std::abs(toWorld.a * toWorld.d - toWorld.b * toWorld.c) < 1e-12) return false;
  Rect box = button->getBoundingBox();
  if (box.size.width <= 0 || box.size.height <= 0) return false;
  return box.containsPoint(toWorld.inverse().apply(world));
}

MenuImageButton* Menu::buttonAt(Vec2 world) const {
  const auto& kids = getChildren();
  // Children are kept in drawing order: the last one drawn is on top.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* b = dynamic_cast<MenuImageButton*>(*it);
    if (b && b->isEnabled() && b->isVisible() && isHit(b, world)) return b;
  }
  return nullptr;
}

void Menu::letGo() {
  if (pressed_) pressed_->setSelected(false);
  pressed_.reset();
  touchId_ = -1;
}

bool Menu::touchBegan(Touch* touch) {
  // A finger already holding a button keeps it; a second finger passes through. When
  // no other finger is on the screen, the one we hold lifted while input was off.
  if (pressed_) {
    if (Engine::get().activeTouches() > 1 && touch->getId() != touchId_) return false;
    letGo();
  }
  for (const Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  MenuImageButton* b = buttonAt(touch->getLocation());
  if (!b) return false;
  pressed_.reset(b);
  touchId_ = touch->getId();
  b->setSelected(true);
  return true;
}

void Menu::touchMoved(Touch* touch) {
  if (!pressed_ || touch->getId() != touchId_) return;
  pressed_->setSelected(pressed_->isEnabled() && isHit(pressed_.get(), touch->getLocation()));
}

void Menu::touchEnded(Touch* touch) {
  if (!pressed_ || touch->getId() != touchId_) return;
  RefPtr<MenuImageButton> b = pressed_;
  bool on = isHit(b.get(), touch->getLocation());
  letGo();
  // The callback may replace the scene and so remove this menu: keep it until we return.
  retain();
  if (on) b->activate();
  Ref::release();
}

void Menu::touchCancelled(Touch* touch) {
  if (touch->getId() == touchId_) letGo();
}

}  // namespace engine
