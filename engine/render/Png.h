// PNG files: read into premultiplied pixels, written from them with straight alpha.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct PixelData {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // premultiplied ARGB, top row first
};

// False (and one log line) for a missing, empty, truncated or malformed file.
bool readPng(const std::string& path, PixelData& out);
// Writes the whole file or nothing: an existing file is replaced atomically, and a
// failed write leaves it as it was. False (and one log line) on failure.
bool writePng(const std::string& path, int width, int height, const uint32_t* pixels);

}  // namespace engine
