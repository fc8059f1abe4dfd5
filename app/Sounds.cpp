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

namespace {

struct Simpler {
  const char* banner;  // "%s" is the flavour name, in both
  const char* said;
};

// The glass with a straw, not a bottle; the shaker shakes; the button on the stove; the jug and the cup.
constexpr Simpler kSimpler[] = {
    {"Please cut the %s from left to right!", "Move your finger along the dots to cut the %s!"},
    {"Tap on juice bottle to pour", "Tap the glass of juice to pour it in!"},
    {"Tap on sugar bottle to sift the sugar powder", "Tap the sugar to shake it in!"},
    {"Tap on switch to turn on the stove!", "Tap the little button to turn on the stove!"},
    {"Stir to mix the ingredients", "Stir round and round to mix it all!"},
    {"Tap on juice container to pour the ingredient to the mold", "Tap the jug to fill the cup!"},
};

std::string filled(const char* pattern, const std::string& flavour) {
  std::string out;
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += flavour;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

std::string spokenLine(const std::string& bannerText, const std::string& flavour) {
  for (const Simpler& row : kSimpler)
    if (filled(row.banner, flavour) == bannerText) return filled(row.said, flavour);
  return bannerText;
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
