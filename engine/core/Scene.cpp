/*
 * Makes scenes and layers through createNode; init gives both a lower-left anchor and the window
 * size the engine then reports.
 */
#include "engine/core/Scene.h"

#include "engine/app/Engine.h"

namespace engine {

Scene* Scene::create() { return createNode<Scene>(); }

bool Scene::init() {
  setAnchorPoint({0, 0});
  setContentSize(Engine::get().getWinSize());
  return true;
}

Layer* Layer::create() { return createNode<Layer>(); }

bool Layer::init() {
  setAnchorPoint({0, 0});
  setContentSize(Engine::get().getWinSize());
  return true;
}

}  // namespace engine
