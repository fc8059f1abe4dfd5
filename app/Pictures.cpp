#include "app/Pictures.h"

#include "app/GameState.h"
#include "engine/render/TextureCache.h"

namespace {
std::string replaced(std::string s, const std::string& what, const std::string& with) {
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
    s.replace(at, what.size(), with);
  return s;
}
}  // namespace

PictureList& PictureList::add(const std::string& pattern) {
  names.push_back(replaced(pattern, "%s", flavourNameFor(current_level)));
  return *this;
}

PictureList& PictureList::series(const std::string& pattern, int first, int last) {
  for (int k = first; k <= last; ++k) add(replaced(pattern, "%d", std::to_string(k)));
  return *this;
}

PictureList& PictureList::add(const PictureList& other) {
  names.insert(names.end(), other.names.begin(), other.names.end());
  return *this;
}

void PictureList::preload() const {
  engine::TextureCache::get().preload(names);
}
