#include "engine/render/Png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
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
      uint32_t* px = pixels.data() + y * width;
      const uint8_t* s = line + 1;
      for (uint32_t x = 0; x < width; ++x, s += 4) {
        uint8_t a = s[3];
        px[x] = a == 255 ? (0xff000000u | (uint32_t(s[0]) << 16) | (uint32_t(s[1]) << 8) | s[2])
                         : premultiply(s[0], s[1], s[2], a);
      }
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

bool readWithLibpng(const uint8_t* bytes, size_t size, const std::string& name, PixelData& out) {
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
  for (uint32_t& p : pixels) {
    uint32_t a = p >> 24;
    if (a == 255) continue;
    p = a == 0 ? 0 : premultiply(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p), static_cast<uint8_t>(a));
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels = std::move(pixels);
  return true;
}

// --- writing ---------------------------------------------------------------------------

bool encode(int width, int height, const uint32_t* pixels, std::vector<uint8_t>& file) {
  const int bandCount = bandCountFor(height);
  const size_t stride = static_cast<size_t>(width) * 4 + 1;
  struct Out {
    std::vector<uint8_t> bytes;
    uLong adler = 1;
    size_t rawSize = 0;
    bool ok = false;
  };
  std::vector<Out> outs(bandCount);
  std::vector<int> rows(bandCount);
  for (int b = 0; b < bandCount; ++b) rows[b] = height / bandCount + (b < height % bandCount ? 1 : 0);
  std::vector<int> first(bandCount, 0);
  for (int b = 1; b < bandCount; ++b) first[b] = first[b - 1] + rows[b - 1];

  parallelFor(bandCount, [&](int b) {
    const auto& table = unpremultiplyTable().v;
    // Kept from picture to picture: fresh megabytes each time cost more in page faults than the filter itself.
    thread_local std::vector<uint8_t> raw, packed;
    raw.resize(stride * rows[b]);
    for (int r = 0; r < rows[b]; ++r) {
      const uint32_t* src = pixels + static_cast<size_t>(first[b] + r) * width;
      uint8_t* line = raw.data() + stride * r;
      line[0] = 1;  // SUB: each pixel as the difference from its left neighbour
      uint8_t prev[4] = {0, 0, 0, 0};
      uint8_t* d = line + 1;
      for (int x = 0; x < width; ++x, d += 4) {
        uint32_t p = src[x];
        uint32_t a = p >> 24;
        const uint8_t* un = table[a];
        uint8_t c[4] = {un[(p >> 16) & 0xff], un[(p >> 8) & 0xff], un[p & 0xff], static_cast<uint8_t>(a)};
        for (int k = 0; k < 4; ++k) {
          d[k] = static_cast<uint8_t>(c[k] - prev[k]);
          prev[k] = c[k];
        }
      }
    }
    Out& o = outs[b];
    o.adler = adler32(1L, raw.data(), static_cast<uInt>(raw.size()));
    o.rawSize = raw.size();
    z_stream z{};
    // Speed over size: the picture is written between two frames.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    packed.resize(deflateBound(&z, static_cast<uLong>(raw.size())) + 16);
    z.next_in = raw.data();
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    // A full flush ends the band on a byte boundary with nothing carried over: it can be inflated alone.
    int rc = deflate(&z, b + 1 == bandCount ? Z_FINISH : Z_FULL_FLUSH);
    o.ok = (b + 1 == bandCount ? rc == Z_STREAM_END : rc == Z_OK) && z.avail_in == 0;
    o.bytes.assign(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(z.total_out));
    deflateEnd(&z);
  });
  uLong adler = 1;
  for (auto& o : outs) {
    if (!o.ok) return false;
    adler = adler32_combine(adler, o.adler, static_cast<z_off_t>(o.rawSize));
  }

  file.assign(kSignature, kSignature + 8);
  uint8_t ihdr[13] = {0};
  for (int i = 0; i < 4; ++i) {
    ihdr[i] = static_cast<uint8_t>(width >> (24 - 8 * i));
    ihdr[4 + i] = static_cast<uint8_t>(height >> (24 - 8 * i));
  }
  ihdr[8] = 8;  // bits per channel
  ihdr[9] = 6;  // RGBA
  putChunk(file, "IHDR", ihdr, sizeof ihdr);
  std::vector<uint8_t> bandRows;
  for (int r : rows) putBe32(bandRows, static_cast<uint32_t>(r));
  putChunk(file, "glBd", bandRows.data(), bandRows.size());
  for (int b = 0; b < bandCount; ++b) {
    std::vector<uint8_t>& data = outs[b].bytes;
    if (b == 0) data.insert(data.begin(), {0x78, 0x01});  // zlib header: deflate, 32 KB window, fastest
    if (b + 1 == bandCount) putBe32(data, static_cast<uint32_t>(adler));
    putChunk(file, "IDAT", data.data(), data.size());
  }
  putChunk(file, "IEND", nullptr, 0);
  return true;
}

}  // namespace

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

bool writePng(const std::string& path, int width, int height, const uint32_t* pixels) {
  if (width <= 0 || height <= 0 || !pixels) {
    log("cannot write the picture %s: it is empty", path.c_str());
    return false;
  }
  if (!sizeAllowed(static_cast<uint64_t>(width), static_cast<uint64_t>(height))) {
    log("cannot write the picture %s: %dx%d is too large", path.c_str(), width, height);
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!encode(width, height, pixels, bytes)) {
    log("cannot write the picture %s: compression failed", path.c_str());
    return false;
  }
  // A reader sees the old file or the new one, whole; a link planted beside the target is never followed.
  std::string error;
  if (!writeFileWhole(path, bytes.data(), bytes.size(), error)) {
    log("cannot write the picture %s: %s", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace engine
