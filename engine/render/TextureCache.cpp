#include "engine/render/TextureCache.h"

#include <algorithm>
#include <atomic>

#include "engine/app/FrameTimes.h"
#include "engine/render/Png.h"
#include "engine/render/Workers.h"
#include "engine/system/Files.h"
#include "engine/system/Log.h"

namespace engine {

// One picture decoded ahead. Whoever moves it from Queued to Decoding (a
// background thread, or the frame's thread that needs it first) decodes it. Where
// there are no background threads, the decoding goes a few rows per slice of the
// frame's thread, and a frame that needs the picture before then finishes it.
struct TextureCache::Job {
  enum State { Queued, Decoding, Done };
  std::mutex m;
  std::condition_variable done;
  State state = Queued;
  bool ok = false;
  bool opaque = false;
  PixelData data;
  std::unique_ptr<PngReader> reader;  // the claimer's alone

  bool claim(const std::string& path) {
    {
      std::lock_guard<std::mutex> lock(m);
      if (state != Queued) return false;
      state = Decoding;
    }
    reader = std::make_unique<PngReader>(path);
    return true;
  }
  // One piece of the decoding; false once it is done.
  bool step() {
    if (!reader) return false;
    if (reader->step()) return true;
    const bool good = reader->ok();
    const bool allOpaque = reader->opaque();
    PixelData d = reader->take();
    reader.reset();
    {
      std::lock_guard<std::mutex> lock(m);
      data = std::move(d);
      ok = good;
      opaque = allOpaque;
      state = Done;
    }
    done.notify_all();
    return false;
  }
  void wait() {
    std::unique_lock<std::mutex> lock(m);
    done.wait(lock, [this] { return state == Done; });
  }
};

TextureCache& TextureCache::get() {
  static TextureCache cache;
  return cache;
}

// A picture shown before its pixels were ready takes them in place; one that turns
// out to be another size than it was shown at stays transparent (false).
bool TextureCache::fillPlaceholder(Texture* t, PixelData& data, bool opaque) {
  if (data.width != t->width() || data.height != t->height()) return false;
  return t->takePixels(std::move(data.pixels), opaque);
}

Texture* TextureCache::storePending(const std::string& full, int w, int h) {
  placeholders_.insert(full);
  return keep(full, new Texture(w, h, Texture::Pending{}));
}

Texture* TextureCache::keep(const std::string& full, Texture* t) {
  t->key_ = full;
  textures_[full] = t;  // the cache's own reference
  bytes_ += static_cast<size_t>(t->width()) * t->height() * 4;
  return t;
}

Texture* TextureCache::store(const std::string& full, int w, int h, std::vector<uint32_t> pixels, bool opaque) {
  auto* t = new Texture(w, h, std::move(pixels));
  t->opaque_ = opaque && !t->empty();
  return keep(full, t);
}

Texture* TextureCache::adopt(const std::string& full, std::shared_ptr<Job> job) {
  jobs_.erase(full);
  const double start = frametimes::nowMs();
  if (holdForDecoding_ && backgroundThreads() == 0) {
    bool done;
    {
      std::lock_guard<std::mutex> lock(job->m);
      done = job->state == Job::Done;
    }
    // Its size from its header alone; all the rest comes in slices.
    int w = 0, h = 0;
    if (!done && job->reader && job->reader->width() > 0) {
      w = job->reader->width(), h = job->reader->height();
    } else if (!done) {
      pngSize(full, w, h);
    }
    if (w > 0 && h > 0) {
      heldFor_[full] = job;
      return storePending(full, w, h);
    }
  }
  if (job->claim(full) || (backgroundThreads() == 0 && job->reader)) {
    // Begun in slices of this very thread, or not begun: what is left is done now.
    while (job->step()) {
    }
    frametimes::note("decode", frametimes::nowMs() - start);
  } else {
    job->wait();
    if (frametimes::nowMs() - start > 0.05) frametimes::note("decode-wait", frametimes::nowMs() - start);
  }
  if (!job->ok) return nullptr;
  return store(full, job->data.width, job->data.height, std::move(job->data.pixels), job->opaque);
}

Texture* TextureCache::addImage(const std::string& nameOrPath) {
  std::string full = Files::get().fullPathForFilename(nameOrPath);
  if (full.empty()) return nullptr;
  lastUse_[full] = ++uses_;
  if (auto it = textures_.find(full); it != textures_.end()) return it->second;
  if (auto job = jobs_.find(full); job != jobs_.end()) return adopt(full, job->second);
  if (int w = 0, h = 0; Files::get().awaited(full, w, h) && w > 0 && h > 0) {
    if (!namedAhead_.count(full)) undeclared_.push_back(nameOrPath);
    namedAhead_.erase(full);
    return storePending(full, w, h);
  }
  // A picture the game is still writing is read once it is whole.
  waitForFileWrite(full);
  undeclared_.push_back(nameOrPath);
  PixelData data;
  const double start = frametimes::nowMs();
  const bool ok = readPng(full, data);
  frametimes::note("decode", frametimes::nowMs() - start);
  if (!ok) return nullptr;
  auto* t = store(full, data.width, data.height, std::move(data.pixels), false);
  t->pixelsChanged();
  return t;
}

void TextureCache::preload(const std::vector<std::string>& namesOrPaths) {
  for (const std::string& name : namesOrPaths) {
    std::string full = Files::get().fullPathForFilename(name);
    // One being written is read when it is asked for, after its write.
    if (full.empty() || textures_.count(full) || jobs_.count(full) || fileBeingWritten(full)) continue;
    if (Files::get().awaited(full)) {
      namedAhead_.insert(full);
      continue;
    }
    auto job = std::make_shared<Job>();
    jobs_[full] = job;
    // The task holds its own reference: the job outlives a cache that forgot it.
    runInBackgroundInSteps([job, full, begun = false]() mutable {
      // Begun already by a frame that needed its size (one thread only).
      if (!begun && !job->claim(full) && (backgroundThreads() != 0 || !job->reader)) return false;
      begun = true;
      if (job->step()) return true;
      if (backgroundThreads() == 0) TextureCache::get().decodedAhead(full, job);
      return false;
    });
  }
}

void TextureCache::decodedAhead(const std::string& full, const std::shared_ptr<Job>& job) {
  auto held = heldFor_.find(full);
  if (held == heldFor_.end() || held->second != job) return;
  heldFor_.erase(held);
  placeholders_.erase(full);
  auto it = textures_.find(full);
  if (it == textures_.end() || !job->ok) return;
  fillPlaceholder(it->second, job->data, job->opaque);
  job->data.pixels = {};
}

void TextureCache::finishHeldDecodes() {
  if (heldFor_.empty()) return;
  const double start = frametimes::nowMs();
  auto held = heldFor_;
  for (auto& [full, job] : held) {
    job->claim(full);  // if it was not begun
    while (job->step()) {
    }
    decodedAhead(full, job);
  }
  frametimes::note("decode", frametimes::nowMs() - start);
}

void TextureCache::arrived(const std::string& fullPath) {
  if (namedAhead_.erase(fullPath)) {
    preload({fullPath});
    return;
  }
  if (!placeholders_.count(fullPath)) return;
  auto it = textures_.find(fullPath);
  if (it == textures_.end()) {
    placeholders_.erase(fullPath);
    return;
  }
  Texture* t = it->second;
  t->retain();
  auto reader = std::make_shared<PngReader>(fullPath);
  // The screen keeps waiting until the pixels are in.
  auto fill = [this, t, reader, fullPath] {
    auto found = textures_.find(fullPath);
    const bool stillOurs = found != textures_.end() && found->second == t;
    if (stillOurs) placeholders_.erase(fullPath);
    const bool opaque = reader->opaque();  // known from the pixels, so asked before they are taken
    PixelData data = reader->take();
    // A file that is not what the host said it would be stays transparent.
    if (!reader->ok() || !fillPlaceholder(t, data, opaque))
      log("%s arrived as %dx%d, not the %dx%d expected: left empty", fullPath.c_str(), data.width, data.height, t->width(),
          t->height());
    t->release();
  };
  if (backgroundThreads() > 0) {
    const double start = frametimes::nowMs();
    while (reader->step()) {
    }
    frametimes::note("decode", frametimes::nowMs() - start);
    fill();
    return;
  }
  // One thread: a few rows a slice, ahead of the pictures only decoded in advance.
  runInBackgroundInSteps(
      [reader, fill] {
        if (reader->step()) return true;
        fill();
        return false;
      },
      true);
}

bool TextureCache::waitingForPictures() const {
  for (const std::string& key : placeholders_) {
    auto it = textures_.find(key);
    if (it != textures_.end() && it->second->referenceCount() > 1) return true;
  }
  return false;
}

void TextureCache::finishPreloads() {
  finishBackgroundTasks();
}

Texture* TextureCache::textureForKey(const std::string& fullPath) const {
  auto it = textures_.find(fullPath);
  return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::drop(std::unordered_map<std::string, Texture*>::iterator it) {
  Texture* t = it->second;
  bytes_ -= static_cast<size_t>(t->width()) * t->height() * 4;
  lastUse_.erase(it->first);
  placeholders_.erase(it->first);
  heldFor_.erase(it->first);
  textures_.erase(it);
  t->release();
}

void TextureCache::removeAllTextures() {
  // Decodes still running finish into jobs nobody adopts.
  jobs_.clear();
  placeholders_.clear();
  heldFor_.clear();
  namedAhead_.clear();
  auto old = std::move(textures_);
  textures_.clear();
  lastUse_.clear();
  bytes_ = 0;
  for (auto& [key, t] : old) t->release();
}

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    auto next = std::next(it);
    if (it->second->referenceCount() == 1) drop(it);
    it = next;
  }
}

void TextureCache::removeTextureForKey(const std::string& nameOrPath) {
  std::string full = Files::get().fullPathForFilename(nameOrPath);
  jobs_.erase(nameOrPath);
  if (!full.empty()) jobs_.erase(full);
  auto it = textures_.find(nameOrPath);
  if (it == textures_.end() && !full.empty()) it = textures_.find(full);
  if (it != textures_.end()) drop(it);
}

void TextureCache::trim() {
  // Pictures decoded ahead that nothing asked for yet count against the budget too.
  for (auto it = jobs_.begin(); it != jobs_.end();) {
    auto job = it->second;
    bool done;
    {
      std::lock_guard<std::mutex> lock(job->m);
      done = job->state == Job::Done;
    }
    if (!done) {
      ++it;
      continue;
    }
    const std::string full = it->first;
    it = jobs_.erase(it);
    if (!job->ok) continue;
    store(full, job->data.width, job->data.height, std::move(job->data.pixels), job->opaque);
    lastUse_[full] = ++uses_;  // named most recently: the screen to come wants it
  }
  if (bytes_ <= budget_) return;
  std::vector<std::pair<unsigned long, std::string>> unused;
  for (auto& [key, t] : textures_)
    if (t->referenceCount() == 1) unused.emplace_back(lastUse_[key], key);
  std::sort(unused.begin(), unused.end());
  for (auto& [use, key] : unused) {
    if (bytes_ <= budget_) break;
    drop(textures_.find(key));
  }
}

}  // namespace engine
