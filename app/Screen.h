// What every screen of the game shares: the factory and scene builder of the
// screen class shape, the design-space helpers its layouts are written in, and
// the input switch.
#pragma once

#include <cstring>
#include <new>

#include "engine/app/Engine.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"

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
// off: a pending switch-on is replaced by the new one.
template <class T>
void setToucheOff(T* owner, float delay) {
  if (delay == 0) {
    engine::Engine::get().eventDispatcher().setEnabled(false);
    return;
  }
  owner->unschedule(&T::setToucheOn);
  owner->scheduleOnce(&T::setToucheOn, delay);
}

inline void setToucheOn() { engine::Engine::get().eventDispatcher().setEnabled(true); }

}  // namespace screen
