/*
 * Deletes an object when its last reference goes and keeps the one pool that gives up handed-over
 * references when drained.
 */
#include "engine/core/Ref.h"

#include <algorithm>
#include <cassert>

namespace engine {

void Ref::release() {
  assert(refCount_ > 0);
  if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::get().add(this);
  return this;
}

AutoreleasePool& AutoreleasePool::get() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::drain() {
  while (!objects_.empty()) {
    std::vector<Ref*> batch;
    // Swapping first lets a destructor add to objects_ without disturbing this loop; the outer
    // loop picks up the newcomers.
    batch.swap(objects_);
    for (Ref* r : batch) r->release();
  }
}

bool AutoreleasePool::contains(const Ref* r) const {
  return std::find(objects_.begin(), objects_.end(), r) != objects_.end();
}

}  // namespace engine
