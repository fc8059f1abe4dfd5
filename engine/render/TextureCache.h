// Textures by full path, so a picture used by many sprites is read once.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
 public:
  static TextureCache& get();
  // An asset name or a full path inside the game's folders; null (and one log
  // line) when the file is missing or unreadable.
  Texture* addImage(const std::string& nameOrPath);
  Texture* textureForKey(const std::string& fullPath) const;
  void removeAllTextures();
  // Drops the textures no sprite uses any more.
  void removeUnusedTextures();
  void removeTextureForKey(const std::string& nameOrPath);
  size_t size() const { return textures_.size(); }

 private:
  std::unordered_map<std::string, Texture*> textures_;
};

}  // namespace engine
