#include "engine/render/Png.h"

#include <png.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/render/Texture.h"
#include "engine/system/Log.h"

namespace engine {

bool readPng(const std::string& path, PixelData& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    log("cannot read the picture %s: %s", path.c_str(), image.message);
    return false;
  }
  // 8-bit straight BGRA is the byte order of a little-endian ARGB word.
  image.format = PNG_FORMAT_BGRA;
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    log("refused the picture %s: %ux%u", path.c_str(), image.width, image.height);
    png_image_free(&image);
    return false;
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), static_cast<png_int_32>(image.width * 4), nullptr)) {
    log("cannot read the picture %s: %s", path.c_str(), image.message);
    png_image_free(&image);
    return false;
  }
  for (uint32_t& p : pixels) {
    uint32_t a = p >> 24;
    if (a == 255) continue;
    if (a == 0) {
      p = 0;
      continue;
    }
    p = premultiply(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), static_cast<uint8_t>(a));
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels = std::move(pixels);
  return true;
}

namespace {

struct WriteState {
  std::jmp_buf jump;
  std::string error;
};

void onError(png_structp png, png_const_charp message) {
  auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
  state->error = message ? message : "error";
  std::longjmp(state->jump, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Encodes into an open file; false on any libpng error.
bool encode(FILE* file, int width, int height, const uint32_t* pixels, std::string& error) {
  WriteState state;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onError, onWarning);
  if (!png) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
  if (!info || setjmp(state.jump)) {
    png_destroy_write_struct(&png, &info);
    error = state.error.empty() ? "out of memory" : state.error;
    return false;
  }
  png_init_io(png, file);
  // Speed over size: the game writes a window-sized picture between two frames.
  png_set_compression_level(png, 1);
  png_set_compression_strategy(png, Z_RLE);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const uint32_t* src = pixels + static_cast<size_t>(y) * width;
    uint8_t* dst = row.data();
    for (int x = 0; x < width; ++x, dst += 4) {
      Color4B c = unpremultiply(src[x]);
      dst[0] = c.r;
      dst[1] = c.g;
      dst[2] = c.b;
      dst[3] = c.a;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool writePng(const std::string& path, int width, int height, const uint32_t* pixels) {
  if (width <= 0 || height <= 0 || !pixels) {
    log("cannot write the picture %s: it is empty", path.c_str());
    return false;
  }
  // Write beside the target, then rename over it: a reader sees the old file or the new one, whole.
  std::string temp = path + ".part-" + std::to_string(::getpid());
  FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) {
    log("cannot write the picture %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  std::string error;
  bool ok = encode(file, width, height, pixels, error);
  if (ok && (std::fflush(file) != 0 || ::fsync(::fileno(file)) != 0)) {
    ok = false;
    error = std::strerror(errno);
  }
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = std::strerror(errno);
  }
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  if (!ok) {
    std::remove(temp.c_str());
    log("cannot write the picture %s: %s", path.c_str(), error.c_str());
  }
  return ok;
}

}  // namespace engine
