#include "app/Sounds.h"

#include <iterator>

#include "engine/audio/AudioEngine.h"

namespace sfx {

void play(const char* file) {
  engine::AudioEngine::get().playEffect(file);
}

bool preloadNext() {
  // Once a run: the mixer keeps what it has read until the program ends.
  static size_t next = 0;
  if (next >= std::size(kAll)) return false;
  engine::AudioEngine::get().preloadEffect(kAll[next++]);
  return true;
}

std::string voiceFile(const std::string& text) {
  std::string slug;
  bool gap = false;
  for (unsigned char c : text) {
    bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
    if (!keep) {
      gap = true;
      continue;
    }
    if (gap && !slug.empty()) slug += '_';
    gap = false;
    slug += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return "voice/" + slug + ".mp3";
}

}  // namespace sfx
