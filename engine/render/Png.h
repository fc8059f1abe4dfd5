// PNG files: read into premultiplied pixels, written from them with straight alpha.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct PixelData {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // premultiplied ARGB, top row first
};

// No picture of this game comes near these; a file past them is refused before its
// pixels are allocated or inflated.
inline constexpr uint32_t kMaxPictureSide = 4096;
inline constexpr uint64_t kMaxPicturePixels = 4096 * 2048;  // 32 MB decoded
inline constexpr uint64_t kMaxPngFileBytes = 64 << 20;

// False (and one log line) for a missing, empty, truncated, malformed or too large file.
bool readPng(const std::string& path, PixelData& out);
// The same from bytes in memory; `name` names them in the log line.
bool readPngBytes(const uint8_t* data, size_t size, const std::string& name, PixelData& out);
// Our banded layout alone (no libpng, no log line): false for any other file or any
// file in doubt. For the fuzzer.
bool readBandedPng(const uint8_t* data, size_t size, PixelData& out);
// The size a PNG file's header gives, from its first bytes alone; false for anything
// that is not a PNG of a size we would read.
bool pngSize(const std::string& path, int& width, int& height);

// A picture read a few rows at a time, for a thread that must answer between two
// pieces of the work (the page's only one); the same pixels and log lines as readPng.
class PngReader {
 public:
  explicit PngReader(std::string path);
  // The same from bytes in memory; `name` names them in log lines.
  PngReader(std::string name, std::vector<uint8_t> bytes);
  ~PngReader();
  PngReader(const PngReader&) = delete;
  PngReader& operator=(const PngReader&) = delete;
  // One piece (the file read, a band of rows, or the whole of a file of a kind read
  // in one go); true while more remains.
  bool step();
  bool ok() const;
  // Whether every pixel is opaque, known once the last step is done.
  bool opaque() const;
  // The picture's size, known once the first step has read its header (0 before, or for a file that failed).
  int width() const;
  int height() const;
  PixelData take();

 private:
  struct State;
  std::unique_ptr<State> s_;
};

// Writes the whole file or nothing: an existing file is replaced atomically, and a
// failed write leaves it as it was. False on failure, with one log line, or, when
// `whyNot` is given, the reason there instead.
bool writePng(const std::string& path, int width, int height, const uint32_t* pixels, std::string* whyNot = nullptr);

// The same file written a band of rows at a time, for one thread that must answer
// between the pieces; `pixels` must stay as they are until the last step is done.
class PngWriter {
 public:
  PngWriter(std::string path, int width, int height, const uint32_t* pixels);
  ~PngWriter();
  PngWriter(const PngWriter&) = delete;
  PngWriter& operator=(const PngWriter&) = delete;
  // A band, then the bands put together, and last the file written whole; true while
  // more remains.
  bool step();
  bool ok() const;
  // Why not, once done and not ok.
  const std::string& whyNot() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace engine
