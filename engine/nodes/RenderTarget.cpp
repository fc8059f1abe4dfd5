#include "engine/nodes/RenderTarget.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/render/Png.h"
#include "engine/render/TextureCache.h"
#include "engine/render/Workers.h"
#include "engine/system/Files.h"
#include "engine/system/Log.h"

namespace engine {

RenderTarget* RenderTarget::create(int width, int height) {
  auto* rt = new (std::nothrow) RenderTarget();
  if (!rt) return nullptr;
  if (!rt->initWithSize(width, height)) {
    delete rt;
    return nullptr;
  }
  rt->autorelease();
  return rt;
}

bool RenderTarget::initWithSize(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  texture_ = Texture::create(width, height);
  texture_->retain();
  setContentSize(texture_->size());
  setAnchorPoint({0.5f, 0.5f});
  return true;
}

RenderTarget::~RenderTarget() {
  delete drawing_;
  if (texture_) texture_->release();
}

void RenderTarget::waitForWrites() {
  // Drawing into a picture that is still being written would tear the file.
  if (*writing_ > 0) finishOffFrameWork(true);
}

void RenderTarget::begin() {
  waitForWrites();
  if (!drawing_) {
    drawing_ = new Compositor(texture_);
    drawing_->setDrawsPicture(true);
  }
}

void RenderTarget::beginWithClear(Color4B c) {
  begin();
  clear(c);
}

void RenderTarget::render(Node* node) {
  if (!node) return;
  waitForWrites();
  // A picture drawn into another is kept as it is drawn: one still decoding is finished first.
  TextureCache::get().finishHeldDecodes();
  if (drawing_) {
    node->visit(*drawing_, Affine::identity());
    return;
  }
  // Drawing outside begin/end still draws, as one begin-draw-end.
  Compositor once(texture_);
  once.setDrawsPicture(true);
  node->visit(once, Affine::identity());
}

void RenderTarget::end() {
  delete drawing_;
  drawing_ = nullptr;
}

void RenderTarget::clear(Color4B c) {
  waitForWrites();
  texture_->clear(c);
}

namespace {
struct AskedSave {
  unsigned long frame = 0;
  std::shared_ptr<SaveResult> result;
};
std::unordered_map<std::string, AskedSave>& latestSaves() {
  static std::unordered_map<std::string, AskedSave> saves;
  return saves;
}
}  // namespace

std::shared_ptr<const SaveResult> RenderTarget::saveToFile(const std::string& bareName, bool decodeAhead) {
  auto result = std::make_shared<SaveResult>();
  latestSaves()[bareName] = {Engine::get().frames(), result};
  std::string path = Files::get().writableFile(bareName);
  if (path.empty()) {
    result->finish(false);
    return nullptr;
  }
  // Kept alive until the frame is drawn. Its picture is then encoded and written off
  // the frame (kept alive, and not drawn into, until that is done); the result and
  // the trace line come at the start of a later frame, between frames.
  retain();
  Engine::get().runAfterDraw([this, path, bareName, result, decodeAhead] {
    Texture* picture = texture_;
    picture->retain();
    auto writing = writing_;
    ++*writing;
    release();
    beginFileWrite(path);
    // Where no thread of its own takes it, the picture goes a band of rows at a
    // time between frames, so its writing never holds a frame up.
    auto writer = backgroundThreads() == 0
                      ? std::make_shared<PngWriter>(path, picture->width(), picture->height(), picture->pixels())
                      : nullptr;
    runOffFrameInSteps(
        [path, picture, writer](bool& written) {
          if (writer) {
            if (writer->step()) return true;
            written = writer->ok();
            if (!written) log("cannot write the picture %s: %s", path.c_str(), writer->whyNot().c_str());
          } else {
            written = writePng(path, picture->width(), picture->height(), picture->pixels());
          }
          endFileWrite(path);
          return false;
        },
        [bareName, path, result, picture, writing, decodeAhead](bool written) {
          if (written) trace::emit("file", bareName + " written");
          // Read back from the file, as any load of it would be, but not on the frame that needs it.
          if (written && decodeAhead) TextureCache::get().preload({path});
          result->finish(written);
          --*writing;
          picture->release();
        });
  });
  return result;
}

namespace {
std::shared_ptr<SaveResult> takeAsked(const std::string& bareName) {
  auto found = latestSaves().find(bareName);
  if (found == latestSaves().end()) return nullptr;
  AskedSave asked = std::move(found->second);
  latestSaves().erase(found);
  // One asked for in an earlier frame belongs to some other moment of the game.
  return asked.frame == Engine::get().frames() ? asked.result : nullptr;
}
}  // namespace

std::shared_ptr<const SaveResult> RenderTarget::takeSaveResult(const std::string& bareName) {
  return takeAsked(bareName);
}

struct KeepReport::Guard {
  std::shared_ptr<SaveResult> result;
  ~Guard() {
    if (result) result->reportKept(false);  // ignored once an outcome was given
  }
};

KeepReport::KeepReport(std::shared_ptr<SaveResult> result) : guard_(std::make_shared<Guard>()) {
  if (result) result->awaitKeeping();
  guard_->result = std::move(result);
}

void KeepReport::operator()(bool kept) const {
  if (guard_->result) guard_->result->reportKept(kept);
}

namespace {

void afterWrite(std::string name, const char* role, const char* instead, std::shared_ptr<SaveResult> result,
                std::function<void(KeepReport)> then) {
  Engine::get().runAfterDraw(
      [name = std::move(name), role, instead, result = std::move(result), then = std::move(then)] {
        switch (result->state()) {
          case SaveResult::State::Pending:
            afterWrite(name, role, instead, result, then);  // still being written: look again after the next frame
            return;
          case SaveResult::State::Failed:
            log("the %s %s could not be written; %s", role, name.c_str(), instead);
            result->reportKept(false);
            return;
          case SaveResult::State::Written:
            then(KeepReport(result));
            return;
        }
      });
}

}  // namespace

void RenderTarget::whenSaved(const std::string& bareName, const char* role, const char* instead,
                             std::function<void(KeepReport)> then) {
  auto result = takeAsked(bareName);
  if (!result) {
    log("no %s %s was drawn for this call; %s", role, bareName.c_str(), instead);
    return;
  }
  // Taken to be kept: whoever watches the outcome waits for the caller's.
  result->awaitKeeping();
  afterWrite(bareName, role, instead, std::move(result), std::move(then));
}

void RenderTarget::draw(Compositor& compositor, const Affine& world) {
  compositor.drawTexture(*texture_, world, getOpacity(), getColor());
}

}  // namespace engine
