#include "engine/render/Png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/render/Texture.h"
#include "engine/render/Workers.h"
#include "engine/system/Log.h"
#include "engine/system/SafeFile.h"

// Pictures the game writes are window-sized and written between two frames, so
// both directions are split into bands that run on several cores:
//  - writing: each band of rows is deflated on its own (a full flush at its end
//    makes it independent), the bands are joined into one standard zlib stream,
//    one IDAT chunk per band, and a private chunk "glBd" lists the rows of each band;
//  - reading: a file with that chunk is inflated band by band in parallel; any
//    other PNG (the assets), and any file whose band list is in doubt, is read by libpng.
// Every reader of PNG files can read ours: the private chunk is ancillary.

namespace engine {

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t be32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
void putBe32(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  out.insert(out.end(), b, b + 4);
}

void putChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size) {
  putBe32(out, static_cast<uint32_t>(size));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  if (size) out.insert(out.end(), data, data + size);
  uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(size + 4));
  putBe32(out, static_cast<uint32_t>(crc));
}

// Straight colour from premultiplied: one table lookup instead of a division per channel.
struct UnpremultiplyTable {
  uint8_t v[256][256];
  UnpremultiplyTable() {
    for (int a = 0; a < 256; ++a)
      for (int c = 0; c < 256; ++c) v[a][c] = a == 0 ? 0 : static_cast<uint8_t>(std::min(255, (c * 255 + a / 2) / a));
  }
};
const UnpremultiplyTable& unpremultiplyTable() {
  static const UnpremultiplyTable t;
  return t;
}

int bandCountFor(int height) { return std::clamp(std::min(workerCount(), height / 16), 1, 8); }

// --- reading our own files ------------------------------------------------------------

struct Band {
  size_t firstRow = 0, rows = 0;
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// More than any machine has cores to inflate them on: a longer list is not one of ours.
constexpr size_t kMaxBands = 64;

bool sizeAllowed(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
         width * height <= kMaxPicturePixels;
}

// Straight BGRA rows into premultiplied ARGB, in place; false if any pixel is not opaque.
bool premultiplyRows(uint32_t* p, size_t count) {
  bool opaque = true;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t a = p[i] >> 24;
    if (a == 255) continue;
    opaque = false;
    p[i] = a == 0 ? 0
                  : premultiply(static_cast<uint8_t>(p[i] >> 16), static_cast<uint8_t>(p[i] >> 8),
                                static_cast<uint8_t>(p[i]), static_cast<uint8_t>(a));
  }
  return opaque;
}

// One row of straight RGBA bytes as premultiplied ARGB words; false if any pixel is not opaque.
bool rgbaRow(const uint8_t* s, uint32_t* px, uint32_t width) {
  bool opaque = true;
  for (uint32_t x = 0; x < width; ++x, s += 4) {
    const uint8_t a = s[3];
    opaque = opaque && a == 255;
    px[x] = a == 255 ? (0xff000000u | (uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | s[2]) : premultiply(s[0], s[1], s[2], a);
  }
  return opaque;
}

uint8_t paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<uint8_t>(pa <= pb && pa <= pc ? a : (pb <= pc ? b : c));
}

// Undoes one row's filter; `prev` is the row above, unfiltered (zeros for the first row).
bool unfilterRow(uint8_t type, uint8_t* row, const uint8_t* prev, size_t bytes) {
  switch (type) {
    case 0:
      return true;
    case 1:
      for (size_t i = 4; i < bytes; ++i) row[i] = static_cast<uint8_t>(row[i] + row[i - 4]);
      return true;
    case 2:
      for (size_t i = 0; i < bytes; ++i) row[i] = static_cast<uint8_t>(row[i] + prev[i]);
      return true;
    case 3:
      for (size_t i = 0; i < bytes; ++i)
        row[i] = static_cast<uint8_t>(row[i] + (((i >= 4 ? row[i - 4] : 0) + prev[i]) >> 1));
      return true;
    case 4:
      for (size_t i = 0; i < bytes; ++i)
        row[i] = static_cast<uint8_t>(row[i] + paeth(i >= 4 ? row[i - 4] : 0, prev[i], i >= 4 ? prev[i - 4] : 0));
      return true;
  }
  return false;
}

// The chunks of a file in our layout, every count and offset checked; false for
// anything else, or anything in doubt, which then goes to libpng to decide.
bool parseBanded(const uint8_t* file, size_t size, uint32_t& width, uint32_t& height, std::vector<Band>& bands) {
  if (size < 8 + 25 || std::memcmp(file, kSignature, 8) != 0) return false;
  size_t pos = 8;
  bool sawHeader = false, sawList = false, sawEnd = false;
  size_t data = 0;  // IDAT chunks seen
  while (size - pos >= 12) {
    const uint32_t len = be32(file + pos);
    if (len > size - pos - 12) return false;
    const uint8_t* type = file + pos + 4;
    const uint8_t* body = file + pos + 8;
    if (crc32(0L, type, len + 4) != be32(body + len)) return false;
    if (!std::memcmp(type, "IHDR", 4)) {
      if (sawHeader || pos != 8 || len != 13) return false;
      width = be32(body), height = be32(body + 4);
      // 8-bit RGBA, standard compression and filters, not interlaced: what we write.
      if (body[8] != 8 || body[9] != 6 || body[10] || body[11] || body[12]) return false;
      sawHeader = true;
    } else if (!sawHeader) {
      return false;
    } else if (!std::memcmp(type, "glBd", 4)) {
      if (sawList || data > 0 || len == 0 || len % 4 || len / 4 > kMaxBands) return false;
      for (uint32_t i = 0; i < len; i += 4) bands.push_back({0, be32(body + i), nullptr, 0});
      sawList = true;
    } else if (!std::memcmp(type, "IDAT", 4)) {
      if (!sawList || data == bands.size()) return false;
      bands[data].data = body;
      bands[data].size = len;
      ++data;
    } else if (!std::memcmp(type, "IEND", 4)) {
      sawEnd = true;
      break;
    }
    pos += 12 + static_cast<size_t>(len);
  }
  if (!sawList || !sawEnd || data != bands.size() || !sizeAllowed(width, height)) return false;
  // Each count is below 2^32 and there are at most kMaxBands of them: the sum cannot wrap.
  uint64_t row = 0;
  for (Band& b : bands) {
    if (b.rows == 0 || b.rows > height - row) return false;
    b.firstRow = static_cast<size_t>(row);
    row += b.rows;
  }
  if (row != height || bands[0].size < 2) return false;
  // The zlib header: deflate, no preset dictionary. The bands themselves are raw deflate.
  const uint8_t cmf = bands[0].data[0], flg = bands[0].data[1];
  if ((cmf & 0x0f) != 8 || (cmf >> 4) > 7 || (flg & 0x20) || ((cmf << 8) | flg) % 31 != 0) return false;
  bands[0].data += 2;
  bands[0].size -= 2;
  return true;
}

bool readBanded(const uint8_t* file, size_t size, PixelData& out) {
  uint32_t width = 0, height = 0;
  std::vector<Band> bands;
  if (!parseBanded(file, size, width, height, bands)) return false;

  const size_t stride = static_cast<size_t>(width) * 4 + 1;
  std::vector<uint8_t> raw(stride * height);
  std::vector<int> ok(bands.size(), 0);
  parallelFor(static_cast<int>(bands.size()), [&](int b) {
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return;
    z.next_in = const_cast<Bytef*>(bands[b].data);
    z.avail_in = static_cast<uInt>(bands[b].size);
    z.next_out = raw.data() + stride * bands[b].firstRow;
    z.avail_out = static_cast<uInt>(stride * bands[b].rows);
    int rc = inflate(&z, Z_SYNC_FLUSH);
    ok[b] = (rc == Z_OK || rc == Z_STREAM_END) && z.avail_out == 0;
    inflateEnd(&z);
  });
  if (std::find(ok.begin(), ok.end(), 0) != ok.end()) return false;

  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0);
  // A row's filter may need the row above, which may be in the band before: unfilter in order,
  // band by band in parallel only when each band starts with a row that needs nothing above it.
  bool independent = true;
  for (auto& b : bands) {
    uint8_t first = raw[stride * b.firstRow];
    if (b.firstRow > 0 && first != 0 && first != 1) independent = false;
  }
  std::vector<uint8_t> zeros(stride, 0);
  std::vector<int> good(bands.size(), 1);
  auto finish = [&](int b) {
    for (size_t y = bands[b].firstRow; y < bands[b].firstRow + bands[b].rows; ++y) {
      uint8_t* line = raw.data() + stride * y;
      const uint8_t* prev = y == 0 ? zeros.data() + 1 : raw.data() + stride * (y - 1) + 1;
      if (!unfilterRow(line[0], line + 1, prev, stride - 1)) {
        good[b] = 0;
        return;
      }
      rgbaRow(line + 1, pixels.data() + y * width, width);
    }
  };
  if (independent)
    parallelFor(static_cast<int>(bands.size()), finish);
  else
    for (int b = 0; b < static_cast<int>(bands.size()); ++b) finish(b);
  if (std::find(good.begin(), good.end(), 0) != good.end()) return false;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels = std::move(pixels);
  return true;
}

// The file, unless it is larger than any picture we take could need; false with one log line.
bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    logOnce("cannot read the picture %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<uint64_t>(size) > kMaxPngFileBytes) {
    log("cannot read the picture %s: %s", path.c_str(), size < 0 ? "it cannot be measured" : "the file is too large");
    return false;
  }
  bytes.resize(static_cast<size_t>(size));
  in.seekg(0);
  if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    log("cannot read the picture %s: it cannot be read whole", path.c_str());
    return false;
  }
  return true;
}

// --- 16-bit files ---------------------------------------------------------------------
//
// libpng's simplified reader takes the samples of a 16-bit file that names no gamma
// for linear light, where every viewer takes an untagged file for sRGB (so such a
// picture came out lighter), and Debian's copy of it places the rows of interlaced
// 16-bit files wrongly. Those files are read with the full API instead: the file's
// gamma if it gives one (as the simplified reader honours it), sRGB if not, every
// sample scaled to 8 bits with rounding.

struct FullRead {
  const uint8_t* bytes = nullptr;
  size_t size = 0;
  size_t pos = 0;
  std::vector<uint32_t>* pixels = nullptr;
  std::vector<uint8_t*>* rows = nullptr;
  uint32_t width = 0, height = 0;
  bool tooLarge = false;
  char message[160] = "";
};

void fullReadBytes(png_structp png, png_bytep into, png_size_t n) {
  auto* r = static_cast<FullRead*>(png_get_io_ptr(png));
  if (n > r->size - r->pos) png_error(png, "the file ends early");
  std::memcpy(into, r->bytes + r->pos, n);
  r->pos += n;
}

[[noreturn]] void fullReadError(png_structp png, png_const_charp message) {
  auto* r = static_cast<FullRead*>(png_get_error_ptr(png));
  std::snprintf(r->message, sizeof r->message, "%s", message ? message : "libpng failed");
  std::longjmp(png_jmpbuf(png), 1);
}

void fullReadWarning(png_structp, png_const_charp) {}

// Only plain data lives in this frame: libpng's errors jump back to its setjmp, and
// the vectors it fills belong to the caller.
bool fullReadInto(png_structp png, png_infop info, FullRead* r) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, r, fullReadBytes);
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
  if (!sizeAllowed(width, height)) {
    r->width = width, r->height = height, r->tooLarge = true;
    return false;
  }
  // Here, after the header, this sets the file's gamma too: its own when it names one.
  double fileGamma = 0;
  if (!png_get_gAMA(png, info, &fileGamma) || !(fileGamma > 0)) fileGamma = PNG_DEFAULT_sRGB;
  png_set_gamma(png, PNG_DEFAULT_sRGB, fileGamma);
  png_set_expand(png);  // a palette, gray under 8 bits and a transparent colour become channels
  png_set_scale_16(png);
  png_set_gray_to_rgb(png);
  if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_bgr(png);  // 8-bit straight BGRA is the byte order of a little-endian ARGB word
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "unexpected row layout");
  r->width = width, r->height = height;
  r->pixels->assign(static_cast<size_t>(width) * height, 0);
  r->rows->resize(height);
  for (png_uint_32 y = 0; y < height; ++y)
    (*r->rows)[y] = reinterpret_cast<uint8_t*>(r->pixels->data() + static_cast<size_t>(y) * width);
  png_read_image(png, r->rows->data());
  png_read_end(png, nullptr);
  return true;
}

bool isSixteenBit(const uint8_t* bytes, size_t size) {
  // The signature, then IHDR first: its bit depth is byte 24 of the file.
  return size > 24 && std::memcmp(bytes, kSignature, 8) == 0 && std::memcmp(bytes + 12, "IHDR", 4) == 0 &&
         bytes[24] == 16;
}

bool readSixteenBit(const uint8_t* bytes, size_t size, const std::string& name, PixelData& out) {
  std::vector<uint32_t> pixels;
  std::vector<uint8_t*> rows;
  FullRead r;
  r.bytes = bytes, r.size = size, r.pixels = &pixels, r.rows = &rows;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, fullReadError, fullReadWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    log("cannot read the picture %s: out of memory", name.c_str());
    return false;
  }
  const bool read = fullReadInto(png, info, &r);
  png_destroy_read_struct(&png, &info, nullptr);
  if (r.tooLarge) {
    log("refused the picture %s: %ux%u is too large", name.c_str(), r.width, r.height);
    return false;
  }
  if (!read) {
    log("cannot read the picture %s: %s", name.c_str(), r.message);
    return false;
  }
  premultiplyRows(pixels.data(), pixels.size());
  out.width = static_cast<int>(r.width);
  out.height = static_cast<int>(r.height);
  out.pixels = std::move(pixels);
  return true;
}

bool readWithLibpng(const uint8_t* bytes, size_t size, const std::string& name, PixelData& out) {
  if (isSixteenBit(bytes, size)) return readSixteenBit(bytes, size, name, out);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes, size)) {
    log("cannot read the picture %s: %s", name.c_str(), image.message);
    return false;
  }
  // 8-bit straight BGRA is the byte order of a little-endian ARGB word.
  image.format = PNG_FORMAT_BGRA;
  // Known from the header alone: a picture too large is refused before anything is allocated or inflated.
  if (!sizeAllowed(image.width, image.height)) {
    log("refused the picture %s: %ux%u is too large", name.c_str(), image.width, image.height);
    png_image_free(&image);
    return false;
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), static_cast<png_int_32>(image.width * 4), nullptr)) {
    log("cannot read the picture %s: %s", name.c_str(), image.message);
    png_image_free(&image);
    return false;
  }
  premultiplyRows(pixels.data(), pixels.size());
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels = std::move(pixels);
  return true;
}

// --- reading a piece at a time ---------------------------------------------------------

constexpr uint32_t kRowsPerStep = 32;

// The header, and whether libpng's rows as set up here are what its simplified reader
// gives: 8 bits, not interlaced, and no colour space named (so no gamma to apply).
bool openRows(png_structp png, png_infop info, FullRead* r, bool* plain) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, r, fullReadBytes);
  png_set_user_limits(png, kMaxPictureSide, kMaxPictureSide);
  png_read_info(png, info);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colour = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
  r->width = width, r->height = height;
  if (!sizeAllowed(width, height)) {
    r->tooLarge = true;
    return false;
  }
  *plain = depth <= 8 && interlace == PNG_INTERLACE_NONE &&
           !png_get_valid(png, info, PNG_INFO_gAMA | PNG_INFO_sRGB | PNG_INFO_iCCP | PNG_INFO_cHRM);
  if (!*plain) return true;
  png_set_expand(png);
  png_set_gray_to_rgb(png);
  if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "unexpected row layout");
  return true;
}

// Nothing after the last row is read: what follows the pixels (a damaged end chunk)
// is no reason to refuse them, as libpng's simplified reader does not.
bool readRows(png_structp png, uint8_t** rows, uint32_t count) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_rows(png, rows, nullptr, count);
  return true;
}

}  // namespace

struct PngReader::State {
  enum Stage { Open, Banded, Rows, Done };
  std::string path;
  Stage stage = Open;
  std::vector<uint8_t> bytes;
  uint32_t width = 0, height = 0, row = 0;
  std::vector<uint32_t> pixels;
  bool ok = false, opaque = true;
  bool inMemory = false;
  // Our banded files: the bands inflated in order, a row at a time.
  std::vector<Band> bands;
  size_t band = 0;
  z_stream z{};
  bool inflating = false;
  std::vector<uint8_t> line, above;
  // Any other file libpng reads a row at a time.
  FullRead r;
  png_structp png = nullptr;
  png_infop info = nullptr;

  ~State() {
    if (inflating) inflateEnd(&z);
    if (png) png_destroy_read_struct(&png, &info, nullptr);
  }

  void finish(bool good) {
    if (inflating) inflateEnd(&z), inflating = false;
    if (png) png_destroy_read_struct(&png, &info, nullptr);
    ok = good;
    if (!good) pixels.clear();
    bytes.clear();
    bytes.shrink_to_fit();
    stage = Done;
  }
  // The whole file in one go, as readPng reads it.
  void whole() {
    PixelData d;
    const bool good = readPngBytes(bytes.data(), bytes.size(), path, d);
    width = static_cast<uint32_t>(d.width), height = static_cast<uint32_t>(d.height);
    pixels = std::move(d.pixels);
    opaque = good && std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) == 0xff; });
    finish(good);
  }

  void open() {
    if (!inMemory && !readFile(path, bytes)) return finish(false);
    if (parseBanded(bytes.data(), bytes.size(), width, height, bands)) {
      const size_t stride = static_cast<size_t>(width) * 4 + 1;
      line.assign(stride, 0);
      above.assign(stride, 0);
      reserveRows();
      stage = Banded;
      return;
    }
    if (isSixteenBit(bytes.data(), bytes.size())) return whole();
    r = FullRead{};
    r.bytes = bytes.data(), r.size = bytes.size();
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &r, fullReadError, fullReadWarning);
    info = png ? png_create_info_struct(png) : nullptr;
    bool plain = false;
    if (!png || !info || !openRows(png, info, &r, &plain) || !plain) {
      // libpng's simplified reader says what is wrong with it in the same words as ever,
      // and reads any file these rows are not right for.
      png_destroy_read_struct(&png, &info, nullptr);
      return whole();
    }
    width = r.width, height = r.height;
    reserveRows();
    stage = Rows;
  }

  // The pixels' room is taken at once, and each step sets out (zeroes) only the rows
  // it reads: a picture the size of a tablet's screen is 12 MB, whose zeros at once
  // were a slice several frames long on a slow phone.
  void reserveRows() {
    pixels.clear();
    pixels.reserve(static_cast<size_t>(width) * height);
  }
  uint32_t rowsOfThisStep() {
    const uint32_t count = std::min(kRowsPerStep, height - row);
    pixels.resize(static_cast<size_t>(row + count) * width);
    return count;
  }

  void rows() {
    const uint32_t count = rowsOfThisStep();
    uint8_t* at[kRowsPerStep];
    for (uint32_t i = 0; i < count; ++i) at[i] = reinterpret_cast<uint8_t*>(pixels.data() + size_t(row + i) * width);
    if (!readRows(png, at, count)) {
      log("cannot read the picture %s: %s", path.c_str(), r.message);
      return finish(false);
    }
    opaque = premultiplyRows(pixels.data() + size_t(row) * width, size_t(count) * width) && opaque;
    row += count;
    if (row == height) finish(true);
  }

  // A band of our own file that turns out not to inflate is read again by libpng, whole.
  void bandedRows() {
    const size_t stride = line.size();
    const uint32_t count = rowsOfThisStep();
    for (uint32_t n = 0; n < count; ++n, ++row) {
      Band& b = bands[band];
      if (!inflating) {
        z = z_stream{};
        if (inflateInit2(&z, -15) != Z_OK) return whole();
        inflating = true;
        z.next_in = const_cast<Bytef*>(b.data);
        z.avail_in = static_cast<uInt>(b.size);
      }
      z.next_out = line.data();
      z.avail_out = static_cast<uInt>(stride);
      const int rc = inflate(&z, Z_SYNC_FLUSH);
      if ((rc != Z_OK && rc != Z_STREAM_END) || z.avail_out != 0 || !unfilterRow(line[0], line.data() + 1, above.data() + 1, stride - 1))
        return whole();
      opaque = rgbaRow(line.data() + 1, pixels.data() + size_t(row) * width, width) && opaque;
      line.swap(above);
      if (row + 1 == b.firstRow + b.rows) {
        inflateEnd(&z);
        inflating = false;
        ++band;
      }
    }
    if (row == height) finish(true);
  }
};

PngReader::PngReader(std::string path) : s_(std::make_unique<State>()) { s_->path = std::move(path); }
PngReader::PngReader(std::string name, std::vector<uint8_t> bytes) : s_(std::make_unique<State>()) {
  s_->path = std::move(name);
  s_->bytes = std::move(bytes);
  s_->inMemory = true;
}

PngReader::~PngReader() = default;

bool PngReader::step() {
  switch (s_->stage) {
    case State::Open: s_->open(); break;
    case State::Banded: s_->bandedRows(); break;
    case State::Rows: s_->rows(); break;
    case State::Done: break;
  }
  return s_->stage != State::Done;
}

bool PngReader::ok() const { return s_->stage == State::Done && s_->ok; }
int PngReader::width() const { return s_->stage == State::Open || (s_->stage == State::Done && !s_->ok) ? 0 : static_cast<int>(s_->width); }
int PngReader::height() const { return s_->stage == State::Open || (s_->stage == State::Done && !s_->ok) ? 0 : static_cast<int>(s_->height); }
bool PngReader::opaque() const { return ok() && s_->opaque && !s_->pixels.empty(); }

PixelData PngReader::take() {
  PixelData d;
  if (!ok()) return d;
  d.width = static_cast<int>(s_->width);
  d.height = static_cast<int>(s_->height);
  d.pixels = std::move(s_->pixels);
  return d;
}

namespace {

// --- writing ---------------------------------------------------------------------------

// Deflate with the fixed codes, written by hand for what the game's pictures are
// made of: after the Sub filter, long runs of one byte (flat or vertically shaded
// areas), pixels that repeat their neighbour's difference, and rows that repeat
// the row above. Looking only at those three distances, a word at a time, costs
// a fraction of a general match search; any inflater reads the result.
class FixedDeflate {
 public:
  FixedDeflate(std::vector<uint8_t>& out, size_t inputSize) : out_(out) {
    out_.clear();
    // Nine bits per byte at worst, plus the block headers and the end.
    out_.resize(inputSize + inputSize / 8 + 64);
  }

  // One band: a block of its own, ended on a byte boundary so the next band can be
  // inflated without it (as zlib's full flush), or the stream's last block.
  void band(const uint8_t* in, size_t size, size_t rowBytes, bool last) {
    put(last ? 1 : 0, 1);
    put(1, 2);  // fixed codes
    const Code far = distance(rowBytes);
    const bool useRows = rowBytes <= 32768;
    size_t i = 0, run = 0;
    while (i < size) {
      const size_t room = std::min<size_t>(258, size - i);
      size_t best = 0;
      Code dist{};
      // Nearer copies overlap what they write, which an inflater copies a byte at a
      // time: the row above first, and a run goes on as a copy of itself from far enough back.
      if (useRows && i >= rowBytes) {
        size_t l = matchLength(in + i, in + i - rowBytes, room);
        if (l >= 4) best = l, dist = far;
      }
      bool inRun = false;
      if (best < room && i >= 1) {
        size_t l = matchLength(in + i, in + i - 1, room);
        if (l > best) best = l, dist = run >= 258 ? kRun : kNear1, inRun = true;
      }
      if (best < room && i >= 4) {
        size_t l = matchLength(in + i, in + i - 4, room);
        if (l > best) best = l, dist = kNear4, inRun = false;
      }
      if (best >= 3) {
        const Code& len = lengthCodes()[best];
        put(len.bits, len.count);
        put(dist.bits, dist.count);
        // How many bytes before the next one are known to be the same byte (at least).
        run = inRun ? run + best : 1;
        i += best;
      } else {
        const Code& lit = literalCodes()[in[i]];
        put(lit.bits, lit.count);
        run = i >= 1 && in[i] == in[i - 1] ? run + 1 : 1;
        ++i;
      }
    }
    put(0, 7);  // end of block (code 256: seven zero bits)
    if (!last) {
      put(0, 3);  // an empty stored block, as a full flush writes
      alignToByte();
      put(0x0000, 16);
      put(0xffff, 16);
    }
    alignToByte();
  }

  size_t finish() {
    out_.resize(pos_);
    return pos_;
  }

 private:
  struct Code {
    uint32_t bits = 0;
    uint32_t count = 0;
  };

  static uint32_t reversed(uint32_t code, int count) {
    uint32_t r = 0;
    for (int k = 0; k < count; ++k) r |= ((code >> k) & 1) << (count - 1 - k);
    return r;
  }
  // The fixed code of a literal/length symbol, bit-reversed as deflate sends it.
  static Code symbol(int s) {
    if (s < 144) return {reversed(0x30 + s, 8), 8};
    if (s < 256) return {reversed(0x190 + s - 144, 9), 9};
    if (s < 280) return {reversed(s - 256, 7), 7};
    return {reversed(0xc0 + s - 280, 8), 8};
  }
  static const std::array<Code, 256>& literalCodes() {
    static const std::array<Code, 256> t = [] {
      std::array<Code, 256> c{};
      for (int s = 0; s < 256; ++s) c[s] = symbol(s);
      return c;
    }();
    return t;
  }
  // Length 3..258: its symbol's code followed by its extra bits, in one piece.
  static const std::array<Code, 259>& lengthCodes() {
    static const std::array<Code, 259> t = [] {
      static constexpr int base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
      static constexpr int extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
      std::array<Code, 259> c{};
      for (int len = 3; len <= 258; ++len) {
        int k = 28;
        while (base[k] > len) --k;
        Code sym = symbol(257 + k);
        c[len] = {sym.bits | (static_cast<uint32_t>(len - base[k]) << sym.count), sym.count + extra[k]};
      }
      return c;
    }();
    return t;
  }
  static Code distance(size_t d) {
    static constexpr int base[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                     33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                     1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    if (d < 1 || d > 32768) return {};
    int k = 29;
    while (static_cast<size_t>(base[k]) > d) --k;
    const uint32_t extra = k < 4 ? 0 : static_cast<uint32_t>(k / 2 - 1);
    return {reversed(static_cast<uint32_t>(k), 5) | (static_cast<uint32_t>(d - base[k]) << 5), 5 + extra};
  }
  static inline const Code kNear1 = distance(1);
  static inline const Code kNear4 = distance(4);
  static inline const Code kRun = distance(258);

  // How many bytes from `a` equal those from `b` (b before a), at most `room`.
  static size_t matchLength(const uint8_t* a, const uint8_t* b, size_t room) {
    size_t n = 0;
    while (n + 8 <= room) {
      uint64_t x, y;
      std::memcpy(&x, a + n, 8);
      std::memcpy(&y, b + n, 8);
      if (uint64_t diff = x ^ y) return n + static_cast<size_t>(__builtin_ctzll(diff) / 8);
      n += 8;
    }
    while (n < room && a[n] == b[n]) ++n;
    return n;
  }

  void put(uint32_t bits, uint32_t count) {
    acc_ |= static_cast<uint64_t>(bits) << filled_;
    filled_ += count;
    if (filled_ >= 32) {
      const uint32_t word = static_cast<uint32_t>(acc_);
      std::memcpy(out_.data() + pos_, &word, 4);  // little-endian: the order deflate wants
      pos_ += 4;
      acc_ >>= 32;
      filled_ -= 32;
    }
  }
  void alignToByte() {
    filled_ = (filled_ + 7) & ~7u;
    while (filled_ > 0) {
      out_[pos_++] = static_cast<uint8_t>(acc_);
      acc_ >>= 8;
      filled_ -= 8;
    }
  }

  std::vector<uint8_t>& out_;
  size_t pos_ = 0;
  uint64_t acc_ = 0;
  uint32_t filled_ = 0;
};

// Straight RGBA from a premultiplied ARGB word.
inline uint32_t straightRgba(uint32_t p, const uint8_t (&table)[256][256]) {
  const uint32_t a = p >> 24;
  if (a == 255) return (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
  const uint8_t* un = table[a];
  return un[(p >> 16) & 0xff] | (uint32_t(un[(p >> 8) & 0xff]) << 8) | (uint32_t(un[p & 0xff]) << 16) | (a << 24);
}

// Four byte-wise differences at once (a - b in each byte, no borrow across).
inline uint32_t byteDifferences(uint32_t a, uint32_t b) {
  return ((a | 0x80808080u) - (b & 0x7f7f7f7fu)) ^ ((a ^ ~b) & 0x80808080u);
}

// One band of rows, filtered and deflated on its own.
struct EncodedBand {
  std::vector<uint8_t> bytes;
  uLong adler = 1;
  size_t rawSize = 0;
  int rows = 0;
};

void encodeBand(int width, const uint32_t* pixels, int firstRow, int rows, bool last, EncodedBand& o) {
  const size_t stride = static_cast<size_t>(width) * 4 + 1;
  const auto& table = unpremultiplyTable().v;
  // Kept from picture to picture: fresh megabytes each time cost more in page faults than the filter itself.
  thread_local std::vector<uint8_t> raw;
  raw.resize(stride * rows);
  for (int r = 0; r < rows; ++r) {
    const uint32_t* src = pixels + static_cast<size_t>(firstRow + r) * width;
    uint8_t* line = raw.data() + stride * r;
    line[0] = 1;  // SUB: each pixel as the difference from its left neighbour
    uint32_t prev = 0;
    uint8_t* d = line + 1;
    for (int x = 0; x < width; ++x, d += 4) {
      const uint32_t c = straightRgba(src[x], table);
      const uint32_t diff = byteDifferences(c, prev);
      std::memcpy(d, &diff, 4);
      prev = c;
    }
  }
  o.rows = rows;
  o.adler = adler32(1L, raw.data(), static_cast<uInt>(raw.size()));
  o.rawSize = raw.size();
  FixedDeflate deflater(o.bytes, raw.size());
  deflater.band(raw.data(), raw.size(), stride, last);
  deflater.finish();
}

// Rows of each of `count` bands, as even as they come.
std::vector<int> bandRows(int height, int count) {
  std::vector<int> rows(count);
  for (int b = 0; b < count; ++b) rows[b] = height / count + (b < height % count ? 1 : 0);
  return rows;
}

void assemble(int width, int height, std::vector<EncodedBand>& outs, std::vector<uint8_t>& file) {
  uLong adler = 1;
  for (auto& o : outs) adler = adler32_combine(adler, o.adler, static_cast<z_off_t>(o.rawSize));
  file.assign(kSignature, kSignature + 8);
  uint8_t ihdr[13] = {0};
  for (int i = 0; i < 4; ++i) {
    ihdr[i] = static_cast<uint8_t>(width >> (24 - 8 * i));
    ihdr[4 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
  }
  ihdr[8] = 8;  // bits per channel
  ihdr[9] = 6;  // RGBA
  putChunk(file, "IHDR", ihdr, sizeof ihdr);
  std::vector<uint8_t> list;
  for (const EncodedBand& o : outs) putBe32(list, static_cast<uint32_t>(o.rows));
  putChunk(file, "glBd", list.data(), list.size());
  for (size_t b = 0; b < outs.size(); ++b) {
    std::vector<uint8_t>& data = outs[b].bytes;
    if (b == 0) data.insert(data.begin(), {0x78, 0x01});  // zlib header: deflate, 32 KB window, fastest
    if (b + 1 == outs.size()) putBe32(data, static_cast<uint32_t>(adler));
    putChunk(file, "IDAT", data.data(), data.size());
  }
  putChunk(file, "IEND", nullptr, 0);
}

bool encode(int width, int height, const uint32_t* pixels, std::vector<uint8_t>& file) {
  const int bandCount = bandCountFor(height);
  const std::vector<int> rows = bandRows(height, bandCount);
  std::vector<int> first(bandCount, 0);
  for (int b = 1; b < bandCount; ++b) first[b] = first[b - 1] + rows[b - 1];
  std::vector<EncodedBand> outs(bandCount);
  parallelFor(bandCount, [&](int b) { encodeBand(width, pixels, first[b], rows[b], b + 1 == bandCount, outs[b]); });
  assemble(width, height, outs, file);
  return true;
}

// Where the work goes in slices of one thread, a band is a slice's piece: about this many rows.
constexpr int kRowsPerWrittenBand = 64;

// Why a picture cannot be written at all; empty when it can.
std::string unwritable(int width, int height, const uint32_t* pixels) {
  if (width <= 0 || height <= 0 || !pixels) return "it is empty";
  if (!sizeAllowed(static_cast<uint64_t>(width), static_cast<uint64_t>(height)))
    return std::to_string(width) + "x" + std::to_string(height) + " is too large";
  return {};
}

}  // namespace

bool pngSize(const std::string& path, int& width, int& height) {
  uint8_t head[24];
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
  const uint32_t w = be32(head + 16), h = be32(head + 20);
  if (!sizeAllowed(w, h)) return false;
  width = static_cast<int>(w), height = static_cast<int>(h);
  return true;
}

bool readPng(const std::string& path, PixelData& out) {
  std::vector<uint8_t> bytes;
  if (!readFile(path, bytes)) return false;
  return readPngBytes(bytes.data(), bytes.size(), path, out);
}

bool readPngBytes(const uint8_t* data, size_t size, const std::string& name, PixelData& out) {
  if (readBanded(data, size, out)) return true;
  return readWithLibpng(data, size, name, out);
}

bool readBandedPng(const uint8_t* data, size_t size, PixelData& out) {
  return readBanded(data, size, out);
}

bool writePng(const std::string& path, int width, int height, const uint32_t* pixels, std::string* whyNot) {
  auto fail = [&](const std::string& reason) {
    if (whyNot)
      *whyNot = reason;
    else
      log("cannot write the picture %s: %s", path.c_str(), reason.c_str());
    return false;
  };
  if (std::string why = unwritable(width, height, pixels); !why.empty()) return fail(why);
  std::vector<uint8_t> bytes;
  if (!encode(width, height, pixels, bytes)) return fail("compression failed");
  // A reader sees the old file or the new one, whole; a link planted beside the target is never followed.
  std::string error;
  if (!writeFileWhole(path, bytes.data(), bytes.size(), error)) return fail(error);
  return true;
}

struct PngWriter::State {
  std::string path;
  int width = 0, height = 0;
  const uint32_t* pixels = nullptr;
  std::vector<int> rows;
  std::vector<EncodedBand> outs;
  std::vector<uint8_t> file;  // the bands put together, written in a step of its own
  bool assembled = false;
  int row = 0;
  bool done = false, ok = false;
  std::string whyNot;
};

PngWriter::PngWriter(std::string path, int width, int height, const uint32_t* pixels) : s_(std::make_unique<State>()) {
  s_->path = std::move(path);
  s_->width = width, s_->height = height, s_->pixels = pixels;
  s_->whyNot = unwritable(width, height, pixels);
  if (!s_->whyNot.empty()) {
    s_->done = true;
  } else {
    const int count = std::clamp((height + kRowsPerWrittenBand - 1) / kRowsPerWrittenBand, 1, static_cast<int>(kMaxBands));
    s_->rows = bandRows(height, count);
  }
}

PngWriter::~PngWriter() = default;

bool PngWriter::step() {
  State& s = *s_;
  if (s.done) return false;
  if (!s.assembled && s.outs.size() < s.rows.size()) {
    const size_t b = s.outs.size();
    s.outs.emplace_back();
    encodeBand(s.width, s.pixels, s.row, s.rows[b], b + 1 == s.rows.size(), s.outs.back());
    s.row += s.rows[b];
    return true;
  }
  if (!s.assembled) {
    assemble(s.width, s.height, s.outs, s.file);
    s.outs.clear();
    s.assembled = true;
    return true;
  }
  std::string error;
  s.ok = writeFileWhole(s.path, s.file.data(), s.file.size(), error);
  s.file = {};
  if (!s.ok) s.whyNot = error;
  s.done = true;
  return false;
}

bool PngWriter::ok() const { return s_->done && s_->ok; }
const std::string& PngWriter::whyNot() const { return s_->whyNot; }

}  // namespace engine
