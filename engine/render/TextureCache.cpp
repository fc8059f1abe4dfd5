#include "engine/render/TextureCache.h"

#include <vector>

#include "engine/app/FrameTimes.h"
#include "engine/render/Png.h"
#include "engine/system/Files.h"
#include "engine/system/Log.h"

namespace engine {

TextureCache& TextureCache::get() {
  static TextureCache cache;
  return cache;
}

Texture* TextureCache::addImage(const std::string& nameOrPath) {
  std::string full = Files::get().fullPathForFilename(nameOrPath);
  if (full.empty()) return nullptr;
  if (auto it = textures_.find(full); it != textures_.end()) return it->second;
  PixelData data;
  const double start = frametimes::nowMs();
  const bool ok = readPng(full, data);
  frametimes::note("decode", frametimes::nowMs() - start);
  if (!ok) return nullptr;
  auto* t = new Texture(data.width, data.height, std::move(data.pixels));
  t->pixelsChanged();
  t->key_ = full;
  textures_[full] = t;  // the cache's own reference
  return t;
}

Texture* TextureCache::textureForKey(const std::string& fullPath) const {
  auto it = textures_.find(fullPath);
  return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures() {
  auto old = std::move(textures_);
  textures_.clear();
  for (auto& [key, t] : old) t->release();
}

void TextureCache::removeUnusedTextures() {
  std::vector<std::string> unused;
  for (auto& [key, t] : textures_)
    if (t->referenceCount() == 1) unused.push_back(key);
  for (auto& key : unused) {
    Texture* t = textures_[key];
    textures_.erase(key);
    t->release();
  }
}

void TextureCache::removeTextureForKey(const std::string& nameOrPath) {
  auto it = textures_.find(nameOrPath);
  if (it == textures_.end()) it = textures_.find(Files::get().fullPathForFilename(nameOrPath));
  if (it == textures_.end()) return;
  Texture* t = it->second;
  textures_.erase(it);
  t->release();
}

}  // namespace engine
