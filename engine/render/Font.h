// TrueType fonts for labels. Opening a font file parses it and builds its glyph
// tables, so every (file, size) pair is opened once and shared by all labels;
// the font library itself starts the first time a font is asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Center, Bottom };

// The ink of a text: one coverage byte per pixel, top row first. Glyphs carry no
// colour of their own, so a label can recolour them without asking the font again.
struct TextCoverage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> alpha;
  bool empty() const { return width <= 0 || height <= 0; }
};

class Font : public Ref {
 public:
  // The shared font for a full path and a size in points; null (and one log line)
  // when the file is missing or is not a font. The cache keeps its own reference:
  // retain the font to keep it past closeUnusedFonts.
  static Font* open(const std::string& fullPath, int pointSize);
  // Drops the fonts nobody else holds.
  static void closeUnusedFonts();
  static size_t cachedFonts();

  ~Font() override;

  const std::string& path() const { return path_; }
  int pointSize() const { return size_; }
  // Distance between two baselines, in pixels.
  int lineHeight() const;

  // Lays out UTF-8 text: lines break at '\n' and, when wrapWidth > 0, between words
  // (inside a word too long for a line) so that no line is wider than wrapWidth.
  // Lines are aligned among themselves by `align`. Empty for empty text or on failure.
  TextCoverage render(const std::string& utf8, int wrapWidth, TextHAlign align) const;
  // Whether every character of the UTF-8 text (line breaks aside) has a glyph of its
  // own here: false for one the font would draw as its empty box, or bad UTF-8.
  bool hasGlyphs(const std::string& utf8) const;

 private:
  struct Handle;
  Font(std::string path, int size, Handle* handle);
  std::string path_;
  int size_;
  Handle* handle_;
};

}  // namespace engine
