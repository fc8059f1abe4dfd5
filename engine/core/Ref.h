// Reference counting with a hand-over rule: a factory creates an object with one
// reference and hands that reference to the engine's pool, which drops it at the
// end of the frame. Whoever wants the object to live longer (a parent node, the
// action manager, a member that calls retain) takes a reference of its own.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref {
 public:
  Ref() = default;
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref() = default;

  void retain() { ++refCount_; }
  void release();
  // Hands the caller's reference to the pool; returns this for chaining.
  Ref* autorelease();
  int referenceCount() const { return refCount_; }

 private:
  int refCount_ = 1;
};

// Objects handed over during a frame; the loop drains it once per frame.
class AutoreleasePool {
 public:
  static AutoreleasePool& get();
  void add(Ref* r) { objects_.push_back(r); }
  // Releases everything handed over so far, including what is handed over
  // while releasing (a destructor may create and hand over objects).
  void drain();
  bool contains(const Ref* r) const;
  size_t size() const { return objects_.size(); }

 private:
  std::vector<Ref*> objects_;
};

// Takes a reference for the lifetime of the holder; for engine-internal members.
template <class T>
class RefPtr {
 public:
  RefPtr() = default;
  explicit RefPtr(T* p) : p_(p) {
    if (p_) p_->retain();
  }
  RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
  RefPtr& operator=(const RefPtr& o) {
    reset(o.p_);
    return *this;
  }
  ~RefPtr() { reset(); }
  void reset(T* p = nullptr) {
    if (p) p->retain();
    if (p_) p_->release();
    p_ = p;
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

}  // namespace engine
