// What every screen of the game shares: the factory and scene builder of the
// screen class shape, the design-space helpers its layouts are written in, and
// the input switch.
#pragma once

#include <cstring>
#include <new>

#include "engine/actions/Action.h"
#include "engine/app/Engine.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Menu.h"

namespace screen {

// Zero-filled allocation, set-up, hand-over to the engine's reference counting;
// nothing when allocation or set-up fails.
template <class T>
T* create() {
  void* memory = ::operator new(sizeof(T), std::nothrow);
  if (!memory) return nullptr;
  std::memset(memory, 0, sizeof(T));
  T* layer = new (memory) T();
  if (!layer->init()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  return layer;
}

// A new scene with the screen's layer as its only child.
template <class T>
engine::Scene* sceneWith() {
  engine::Scene* scene = engine::Scene::create();
  if (!scene) return nullptr;
  if (T* layer = create<T>()) scene->addChild(layer);
  return scene;
}

// The layouts are written for 768 x 1024 and scaled to the window the engine reports.
inline engine::Size win() { return engine::Engine::get().getWinSize(); }
inline engine::Vec2 at(float x, float y) { return {win().width * x / 768.f, win().height * y / 1024.f}; }
inline float axisX() { return win().width / 768.f; }
inline float axisY() { return win().height / 1024.f; }
inline float uniform() { return (axisX() + axisY()) / 2.f; }

// Input off now (delay 0), or back on after `delay` seconds without switching it
// off: a pending switch-on is replaced by the new one. Off cancels a pending
// switch-on too: a screen that switches input off is leaving, and input must not
// come back in the middle of its transition.
template <class T>
void setToucheOff(T* owner, float delay) {
  if (delay == 0) {
    owner->unschedule(&T::setToucheOn);
    engine::Engine::get().eventDispatcher().setEnabled(false);
    return;
  }
  owner->unschedule(&T::setToucheOn);
  owner->scheduleOnce(&T::setToucheOn, delay);
}

inline void setToucheOn() { engine::Engine::get().eventDispatcher().setEnabled(true); }

// The screen's listeners: all touches of an event at once, and keys, with scene-graph priority.
template <class T>
void listen(T* owner) {
  auto& dispatcher = engine::Engine::get().eventDispatcher();
  auto* touches = engine::TouchAllAtOnceListener::create();
  touches->onTouchesBegan = [owner](const engine::TouchList& t) { owner->onTouchesBegan(t); };
  touches->onTouchesMoved = [owner](const engine::TouchList& t) { owner->onTouchesMoved(t); };
  touches->onTouchesEnded = [owner](const engine::TouchList& t) { owner->onTouchesEnded(t); };
  dispatcher.addEventListenerWithSceneGraphPriority(touches, owner);
  auto* keys = engine::KeyboardListener::create();
  keys->onKeyReleased = [owner](engine::KeyCode code) { owner->onKeyReleased(code); };
  dispatcher.addEventListenerWithSceneGraphPriority(keys, owner);
}

// The press pulse: +0.1 on each axis (in window units) over 0.2 s, then back to
// the scale the sprite had when the pulse began.
inline void pulse(engine::Node* s) {
  float sx = s->getScaleX(), sy = s->getScaleY();
  s->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, sx + 0.1f * axisX(), sy + 0.1f * axisY()),
                                        engine::ScaleTo::create(0.2f, sx, sy)));
}

// A menu button that leaves its screen: all input off, a click, the button spent,
// a pulse to 1.2 x `base` and back over 0.4 s, and goToLevel as the pulse ends.
template <class T>
void leaveByButton(T* owner, engine::MenuImageButton* button, float base) {
  owner->setToucheOff(0);
  engine::AudioEngine::get().playEffect("Button_Click.mp3");
  button->setEnabled(false);
  owner->nextTarget = 1;
  button->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.2f * base), engine::ScaleTo::create(0.2f, base)));
  owner->scheduleOnce(&T::goToLevel, 0.4f);
}

}  // namespace screen
