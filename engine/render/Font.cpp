/*
 * Opens TrueType fonts through SDL_ttf and turns text into coverage bytes. A process-wide map
 * keyed by path and clamped size holds one reference to each opened font, so repeated opens give
 * back the same object until closeUnusedFonts drops it. The library starts on the first cache miss
 * with a non-empty path. Rendering sets the alignment on the shared font handle, draws to a
 * temporary surface and keeps only its alpha.
 */
#include "engine/render/Font.h"

#include <SDL2/SDL_ttf.h>

#include <map>
#include <utility>

#include "engine/system/Log.h"

namespace engine {

struct Font::Handle {
  TTF_Font* font;
};

namespace {

// Owns the cache's reference to every font; closing them at exit keeps leak checkers quiet.
struct FontCache {
  std::map<std::pair<std::string, int>, Font*> fonts;
  ~FontCache() {
    for (auto& [key, font] : fonts) font->release();
  }
};

FontCache& cache() {
  static FontCache c;
  return c;
}

bool startLibrary() {
  if (TTF_WasInit()) return true;
  if (TTF_Init() == 0) return true;
  log("cannot start the font library: %s", TTF_GetError());
  return false;
}

int wrappedAlign(TextHAlign a) {
  switch (a) {
    case TextHAlign::Center:
      return TTF_WRAPPED_ALIGN_CENTER;
    case TextHAlign::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case TextHAlign::Left:
      break;
  }
  return TTF_WRAPPED_ALIGN_LEFT;
}

}  // namespace

// Takes ownership of the handle, which the destructor closes and deletes.
Font::Font(std::string path, int size, Handle* handle) : path_(std::move(path)), size_(size), handle_(handle) {}

Font::~Font() {
  TTF_CloseFont(handle_->font);
  delete handle_;
}

Font* Font::open(const std::string& fullPath, int pointSize) {
  // Clamped before the key is built, so sizes 0 and -3 both share the entry for size 1.
  if (pointSize < 1) pointSize = 1;
  auto key = std::make_pair(fullPath, pointSize);
  auto& fonts = cache().fonts;
  // A hit adds no reference: the caller borrows the cache's own and must retain the font to keep
  // it.
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  if (fullPath.empty() || !startLibrary()) return nullptr;
  TTF_Font* f = TTF_OpenFont(fullPath.c_str(), pointSize);
  if (!f) {
    logOnce("cannot open the font %s: %s", fullPath.c_str(), TTF_GetError());
    // Failures are not cached, so a later call tries the file again.
    return nullptr;
  }
  Font* font = new Font(fullPath, pointSize, new Handle{f});
  fonts.emplace(key, font);
  return font;
}

void Font::closeUnusedFonts() {
  auto& fonts = cache().fonts;
  for (auto it = fonts.begin(); it != fonts.end();) {
    // A count of one is the cache's own reference, so the release destroys the font.
    if (it->second->referenceCount() == 1) {
      it->second->release();
      it = fonts.erase(it);
    } else {
      ++it;
    }
  }
}

size_t Font::cachedFonts() {
  return cache().fonts.size();
}

int Font::lineHeight() const {
  return TTF_FontLineSkip(handle_->font);
}

bool Font::hasGlyphs(const std::string& utf8) const {
  for (size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte's high bits give the number of continuation bytes: 0xE2 >> 4 is 14, so two
    // follow.
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + extra >= utf8.size()) return false;  // a bad lead byte, or cut short
    // Keeps the lead byte's payload bits. For E2 82 AC the mask is 0x0f, leaving 2; the loop then
    // makes 0x82 and finally 0x20AC.
    Uint32 c = extra == 0 ? lead : lead & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      if ((next >> 6) != 2) return false;
      c = (c << 6) | (next & 0x3f);
    }
    i += extra + 1;
    if (c == '\n' || c == '\r') continue;
    if (!TTF_GlyphIsProvided32(handle_->font, c)) return false;
  }
  return true;
}

TextCoverage Font::render(const std::string& utf8, int wrapWidth, TextHAlign align) const {
  TextCoverage out;
  if (utf8.empty()) return out;
  // Alignment is state of the font shared by its users, so it is set again before each drawing.
  TTF_SetFontWrappedAlign(handle_->font, wrappedAlign(align));
  // White glyphs: the surface's alpha is the coverage and its colour carries nothing.
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(handle_->font, utf8.c_str(), SDL_Color{255, 255, 255, 255},
                                                  wrapWidth > 0 ? static_cast<Uint32>(wrapWidth) : 0u);
  if (!s) {
    // Text of nothing but line breaks has no ink, which is not worth a log line.
    if (utf8.find_first_not_of("\n\r") != std::string::npos)
      log("cannot draw text with %s: %s", path_.c_str(), TTF_GetError());
    return out;
  }
  if (s->format->format == SDL_PIXELFORMAT_ARGB8888 && s->w > 0 && s->h > 0) {
    out.width = s->w;
    out.height = s->h;
    out.alpha.resize(static_cast<size_t>(s->w) * s->h);
    for (int y = 0; y < s->h; ++y) {
      // Rows are stepped by pitch, in bytes, because a surface may pad them; the output rows are
      // packed at one byte per pixel.
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      uint8_t* dst = out.alpha.data() + static_cast<size_t>(y) * s->w;
      for (int x = 0; x < s->w; ++x) dst[x] = static_cast<uint8_t>(row[x] >> 24);
    }
  } else {
    log("unexpected text picture format from %s", path_.c_str());
  }
  SDL_FreeSurface(s);
  return out;
}

}  // namespace engine
