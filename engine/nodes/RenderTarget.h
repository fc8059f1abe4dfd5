// An off-screen picture the game draws nodes into, shown as a node and saved as
// a PNG file. What is drawn into it is drawn at once.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/render/Compositor.h"

namespace engine {

// The outcome of one save, known once the file is written or has failed. Shared by
// the one who asked and whoever must know, so that it can be filled in later, on
// another thread.
//
// A file handed on (the keepsake, to a host that copies it into the user's
// pictures) has a second outcome: whether whoever took it kept it. Nobody asked
// means nothing was kept.
class SaveResult {
 public:
  enum class State { Pending, Written, Failed };
  enum class Kept { NotAsked, Waiting, Kept, NotKept };
  State state() const { return state_.load(std::memory_order_acquire); }
  void finish(bool written) { state_.store(written ? State::Written : State::Failed, std::memory_order_release); }

  Kept kept() const { return kept_.load(std::memory_order_acquire); }
  // Someone took the file to keep it; its outcome follows through reportKept.
  void awaitKeeping() {
    Kept none = Kept::NotAsked;
    kept_.compare_exchange_strong(none, Kept::Waiting, std::memory_order_acq_rel);
  }
  // From any thread; the first outcome stands.
  void reportKept(bool kept) {
    Kept waiting = Kept::Waiting;
    kept_.compare_exchange_strong(waiting, kept ? Kept::Kept : Kept::NotKept, std::memory_order_acq_rel);
  }

 private:
  std::atomic<State> state_{State::Pending};
  std::atomic<Kept> kept_{Kept::NotAsked};
};

// How a host tells whether it kept a file handed to it: call it once, from any
// thread, with the host's own outcome (a copy made, a download started). Dropped
// without a call, it reports "not kept", so a host that gives up never leaves the
// game waiting.
class KeepReport {
 public:
  explicit KeepReport(std::shared_ptr<SaveResult> result);
  void operator()(bool kept) const;

 private:
  struct Guard;
  std::shared_ptr<Guard> guard_;
};

class RenderTarget : public Node {
 public:
  // A fully transparent picture of width x height design units.
  static RenderTarget* create(int width, int height);
  ~RenderTarget() override;

  // Between begin and end, render() draws nodes into the picture.
  void begin();
  void beginWithClear(Color4B c);
  // Draws `node` with all its children in their current state; the node is placed
  // by its own position as if its parent stood at the picture's lower-left corner.
  void render(Node* node);
  void end();
  void clear(Color4B c = {0, 0, 0, 0});

  // Saves a PNG with alpha under a bare name in the writable folder, once the
  // current frame has been drawn. The file is replaced atomically. The result is
  // pending until the write is done; null at once when the name is refused. With
  // `decodeAhead` the written file is decoded into the texture cache beside the
  // frames as soon as it is whole, for a screen that loads it next.
  std::shared_ptr<const SaveResult> saveToFile(const std::string& bareName, bool decodeAhead = false);
  // The result of the latest save asked for under `bareName` in this frame, handed
  // over once: null when there was none, or it was taken already. Main thread only.
  static std::shared_ptr<const SaveResult> takeSaveResult(const std::string& bareName);
  // Runs `then` once the save asked for under `bareName` in this frame has been
  // written, after a later frame is drawn, and hands it the report through which
  // the caller tells whether it kept the file. When none was asked for in this
  // frame, or it failed, `then` never runs (a failed one is reported not kept) and
  // one log line names the picture by `role` ("keepsake picture") and ends with
  // `instead`, what the caller does not do: an older file of that name must never
  // pass for this one.
  static void whenSaved(const std::string& bareName, const char* role, const char* instead,
                        std::function<void(KeepReport)> then);

  Texture* getTexture() const { return texture_; }
  void draw(Compositor& compositor, const Affine& world) override;

 private:
  bool initWithSize(int width, int height);
  void waitForWrites();
  Texture* texture_ = nullptr;
  // Writes of this picture still running off the frame.
  std::shared_ptr<std::atomic<int>> writing_ = std::make_shared<std::atomic<int>>(0);
  Compositor* drawing_ = nullptr;
};

}  // namespace engine
