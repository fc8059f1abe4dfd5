// PNG files from outside: crafted band lists and pictures too large to be ours
// must be read safely or refused with one log line, never trusted.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/Png.h"
#include "support/FolderFixture.h"

using namespace engine;

namespace {

void putBe32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

void putChunk(std::string& out, const char type[5], const std::string& data) {
  putBe32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  putBe32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// `rows` rows of `rowBytes` zero bytes (filter "none", all transparent), deflated.
// With `raw`, no zlib header or checksum: a band after the first.
std::string deflatedZeros(size_t rowBytes, size_t rows, bool raw = false) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, raw ? -15 : 15, 9, Z_DEFAULT_STRATEGY);
  std::vector<Bytef> row(rowBytes + 1, 0), out(1 << 16);
  std::string result;
  for (size_t r = 0; r <= rows; ++r) {
    z.next_in = row.data();
    z.avail_in = r < rows ? static_cast<uInt>(row.size()) : 0;
    int flush = r < rows ? Z_NO_FLUSH : Z_FINISH;
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      deflate(&z, flush);
      result.append(reinterpret_cast<char*>(out.data()), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return result;
}

// A PNG of 8-bit RGBA (colour type 6) or grey (0); `bands` non-empty adds our private band list.
std::string pngFile(uint32_t width, uint32_t height, const std::vector<std::string>& idats,
                    const std::vector<uint32_t>& bands = {}, uint8_t colourType = 6) {
  std::string file("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  putBe32(ihdr, width);
  putBe32(ihdr, height);
  ihdr += std::string{8, static_cast<char>(colourType), 0, 0, 0};
  putChunk(file, "IHDR", ihdr);
  if (!bands.empty()) {
    std::string list;
    for (uint32_t rows : bands) putBe32(list, rows);
    putChunk(file, "glBd", list);
  }
  for (const auto& data : idats) putChunk(file, "IDAT", data);
  putChunk(file, "IEND", "");
  return file;
}

class Png : public testing_support::FolderTest {
 protected:
  std::string save(const std::string& name, const std::string& bytes) {
    std::filesystem::path p = dir / "data" / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
};

TEST_F(Png, ABandListThatDoesNotAddUpIsNeverTrusted) {
  constexpr uint32_t kW = 16, kH = 64;
  const size_t stride = kW * 4;
  // The first band inflates to 16 MB: far past a picture of 64 rows if its count were believed.
  const std::string flood = deflatedZeros(stride, 16 << 20 >> 6);
  const std::string tail = deflatedZeros(stride, 4, true);
  const std::string whole = deflatedZeros(stride, kH);
  const struct {
    const char* name;
    std::vector<uint32_t> bands;
    std::vector<std::string> idats;
  } cases[] = {
      {"counts that wrap round to the height", {0x7fffffffu, 0x7fffffffu, kH + 2}, {flood, tail, tail}},
      {"counts past 32 bits", {0xffffffffu, kH + 1}, {flood, tail}},
      {"a band of no rows", {0, kH}, {whole, tail}},
      {"fewer rows than the picture", {kH / 2}, {whole}},
      {"more rows than the picture", {kH, 1}, {whole, tail}},
      {"more bands than data", {kH / 2, kH / 2}, {whole}},
      {"an empty band list", {}, {whole}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = pngFile(kW, kH, c.idats, c.bands);
    if (c.bands.empty()) {  // a glBd chunk with nothing in it
      std::string list;
      std::string withEmpty = bytes.substr(0, 33);
      putChunk(withEmpty, "glBd", list);
      bytes = withEmpty + bytes.substr(33);
    }
    logLines.clear();
    PixelData out;
    // Either a reader that trusts nothing makes sense of it, or it is refused with one line.
    if (readPng(save("crafted.png", bytes), out)) {
      EXPECT_EQ(out.width, static_cast<int>(kW));
      EXPECT_EQ(out.height, static_cast<int>(kH));
      EXPECT_EQ(out.pixels.size(), size_t{kW} * kH);
    } else {
      EXPECT_EQ(logLines.size(), 1u);
      EXPECT_TRUE(out.pixels.empty());
    }
  }
}

TEST_F(Png, PicturesLargerThanAnyOfOursAreRefusedBeforeTheyAreDecoded) {
  const struct {
    const char* name;
    uint32_t width, height;
    bool banded;
  } cases[] = {
      {"a grey bomb of 16384 x 16384", 16384, 16384, false},
      {"one row too wide", 4097, 1, false},
      {"one column too tall, in our own layout", 1, 4097, true},
      {"within the sides, past the budget", 4096, 4096, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t rowBytes = size_t{c.width} * (c.banded ? 4 : 1);
    std::string bytes = c.banded ? pngFile(c.width, c.height, {deflatedZeros(rowBytes, c.height)}, {c.height})
                                 : pngFile(c.width, c.height, {deflatedZeros(rowBytes, c.height)}, {}, 0);
    logLines.clear();
    PixelData out;
    EXPECT_FALSE(readPng(save("large.png", bytes), out));
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("too large"), std::string::npos) << logLines[0];
    EXPECT_TRUE(out.pixels.empty());
  }
  // The largest we accept: the budget, with a side at the limit.
  PixelData out;
  EXPECT_TRUE(readPng(save("largest.png", pngFile(4096, 2048, {deflatedZeros(4096, 2048)}, {}, 0)), out));
  EXPECT_EQ(out.pixels.size(), size_t{4096} * 2048);
  std::vector<uint32_t> wide(4097, 0);
  logLines.clear();
  EXPECT_FALSE(writePng((dir / "data" / "wide.png").string(), 4097, 1, wide.data())) << "nor are they written";
  EXPECT_EQ(logLines.size(), 1u);
}

// --- 16-bit files, checked against PngSuite (tests/engine/pngsuite) ---------------------

// PngSuite's own files: each picture plain and interlaced, 16 and 8 bits a sample.
std::vector<uint8_t> suiteFile(const std::string& name) {
  std::ifstream in(std::string(GLACETTE_PNGSUITE_DIR) + "/" + name + ".png", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t bigEndian32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The file without its gAMA chunk, or with gAMA 1.0 put in after IHDR, so two
// files can be compared with the same word on their gamma.
std::vector<uint8_t> withGamma(const std::vector<uint8_t>& file, bool linear) {
  std::vector<uint8_t> out(file.begin(), file.begin() + 8);
  for (size_t pos = 8; pos + 12 <= file.size();) {
    const uint32_t len = bigEndian32(&file[pos]);
    const std::string type(file.begin() + pos + 4, file.begin() + pos + 8);
    if (type != "gAMA") out.insert(out.end(), file.begin() + pos, file.begin() + pos + 12 + len);
    if (type == "IHDR" && linear) {
      uint8_t chunk[16] = {0, 0, 0, 4, 'g', 'A', 'M', 'A', 0, 1, 0x86, 0xa0};  // 100000: gamma 1.0
      uLong crc = crc32(0L, chunk + 4, 8);
      for (int i = 0; i < 4; ++i) chunk[12 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
      out.insert(out.end(), chunk, chunk + 16);
    }
    pos += 12 + len;
  }
  return out;
}

// The samples of a plain (not interlaced) file, decoded by hand: its IDAT data
// inflated and unfiltered, each sample as stored.
struct RawSamples {
  int width = 0, height = 0, channels = 0, depth = 0;
  std::vector<uint32_t> samples;  // row by row, channel by channel
  std::vector<uint32_t> transparent;  // the tRNS colour, one sample per channel, if any
};
RawSamples decodeByHand(const std::vector<uint8_t>& file) {
  RawSamples raw;
  std::vector<uint8_t> data;
  for (size_t pos = 8; pos + 12 <= file.size();) {
    const uint32_t len = bigEndian32(&file[pos]);
    const std::string type(file.begin() + pos + 4, file.begin() + pos + 8);
    const uint8_t* body = &file[pos + 8];
    if (type == "IHDR") {
      raw.width = static_cast<int>(bigEndian32(body));
      raw.height = static_cast<int>(bigEndian32(body + 4));
      raw.depth = body[8];
      raw.channels = std::array<int, 7>{1, 0, 3, 0, 2, 0, 4}[body[9]];
      EXPECT_EQ(body[12], 0) << "a plain file";
    } else if (type == "IDAT") {
      data.insert(data.end(), body, body + len);
    } else if (type == "tRNS") {
      for (uint32_t i = 0; i < len; i += 2) raw.transparent.push_back((uint32_t(body[i]) << 8) | body[i + 1]);
    }
    pos += 12 + len;
  }
  const size_t bytesPerSample = raw.depth / 8, bpp = raw.channels * bytesPerSample;
  const size_t stride = raw.width * bpp;
  std::vector<uint8_t> rows((stride + 1) * raw.height);
  uLongf got = rows.size();
  EXPECT_EQ(uncompress(rows.data(), &got, data.data(), data.size()), Z_OK);
  std::vector<uint8_t> prev(stride, 0), line(stride);
  for (int y = 0; y < raw.height; ++y) {
    const uint8_t filter = rows[y * (stride + 1)];
    const uint8_t* in = &rows[y * (stride + 1) + 1];
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= bpp ? line[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      int predicted = 0;
      switch (filter) {
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
          break;
        }
      }
      line[i] = static_cast<uint8_t>(in[i] + predicted);
    }
    for (size_t i = 0; i < stride; i += bytesPerSample)
      raw.samples.push_back(bytesPerSample == 2 ? (uint32_t(line[i]) << 8) | line[i + 1] : line[i]);
    prev = line;
  }
  return raw;
}

uint8_t eightBits(uint32_t sample, int depth) {
  return depth == 16 ? static_cast<uint8_t>((sample * 255 + 32767) / 65535) : static_cast<uint8_t>(sample);
}

// What a viewer shows for a file that names no gamma: the samples themselves,
// scaled to 8 bits; a sample that matches the transparent colour is clear.
uint32_t expectedPixel(const RawSamples& raw, size_t i) {
  const uint32_t* s = &raw.samples[i * raw.channels];
  const bool grey = raw.channels <= 2;
  const uint8_t r = eightBits(s[0], raw.depth), g = eightBits(grey ? s[0] : s[1], raw.depth),
                b = eightBits(grey ? s[0] : s[2], raw.depth);
  uint8_t a = raw.channels % 2 == 0 ? eightBits(s[raw.channels - 1], raw.depth) : 255;
  if (!raw.transparent.empty() && std::equal(raw.transparent.begin(), raw.transparent.end(), s)) a = 0;
  return a == 0 ? 0 : premultiply(r, g, b, a);
}

bool closeTo(uint32_t a, uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8)
    if (std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)) > tolerance) return false;
  return true;
}

struct SuitePair {
  const char* plain;
  const char* interlaced;
};
// The plain files say gamma 1.0 and the interlaced copies say nothing; the last
// pair is grey with a transparent grey (its copy is interlaced too).
const SuitePair kSuite[] = {
    {"basn0g16", "ibasn0g16"}, {"basn2c16", "ibasn2c16"}, {"basn4a16", "ibasn4a16"}, {"basn6a16", "ibasn6a16"},
    {"ftbwn0g16", "iftbwn0g16"}, {"basn2c08", "ibasn2c08"}, {"basn6a08", "ibasn6a08"},
};

PixelData decoded(const std::vector<uint8_t>& file, const std::string& name) {
  PixelData out;
  EXPECT_TRUE(readPngBytes(file.data(), file.size(), name, out)) << name;
  EXPECT_EQ(out.width, 32) << name;
  EXPECT_EQ(out.height, 32) << name;
  return out;
}

// Interlacing changes only the order rows are stored in: a picture and its
// interlaced copy, with the same word on their gamma, are the same pixels.
TEST(PngSuite, AnInterlacedPictureIsThePlainOne) {
  for (const SuitePair& pair : kSuite) {
    SCOPED_TRACE(pair.plain);
    const std::vector<uint8_t> plain = suiteFile(pair.plain), interlaced = suiteFile(pair.interlaced);
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(interlaced.empty());
    for (bool linear : {false, true}) {
      SCOPED_TRACE(linear ? "gamma 1.0" : "no gamma named");
      const PixelData a = decoded(withGamma(plain, linear), pair.plain);
      const PixelData b = decoded(withGamma(interlaced, linear), pair.interlaced);
      size_t differing = 0;
      for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
      EXPECT_EQ(differing, 0u);
    }
  }
}

// A file that names no gamma shows its samples as they are, whatever their depth;
// one that names gamma 1.0 stores linear light, shown lighter, as 8-bit files are.
TEST(PngSuite, SamplesReadAsEveryViewerShowsThem) {
  for (const SuitePair& pair : kSuite) {
    SCOPED_TRACE(pair.plain);
    const std::vector<uint8_t> file = suiteFile(pair.plain);
    const RawSamples raw = decodeByHand(file);
    ASSERT_EQ(raw.samples.size(), static_cast<size_t>(32 * 32 * raw.channels));
    const PixelData untagged = decoded(withGamma(file, false), pair.plain);
    size_t wrong = 0, clear = 0;
    std::string first;
    for (size_t i = 0; i < untagged.pixels.size(); ++i) {
      const uint32_t want = expectedPixel(raw, i);
      clear += want == 0;
      if (!closeTo(untagged.pixels[i], want, 1) && wrong++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "first at pixel %zu: %08x, expected %08x", i, untagged.pixels[i], want);
        first = text;
      }
    }
    EXPECT_EQ(wrong, 0u) << first;
    if (!raw.transparent.empty()) {
      EXPECT_GT(clear, 0u) << "the transparent grey is clear";
    }

    // Opaque pictures, to leave alpha out of it: a linear sample v shows as 255 (v / max)^(1 / 2.2).
    if (raw.channels % 2 == 1 && raw.transparent.empty()) {
      const PixelData linear = decoded(withGamma(file, true), pair.plain);
      const double top = raw.depth == 16 ? 65535.0 : 255.0;
      size_t far = 0;
      for (size_t i = 0; i < linear.pixels.size(); ++i) {
        const uint32_t v = raw.samples[i * raw.channels];
        const int want = static_cast<int>(std::lround(255 * std::pow(v / top, 1 / 2.2)));
        far += std::abs(static_cast<int>((linear.pixels[i] >> 16) & 0xff) - want) > 3;
      }
      EXPECT_EQ(far, 0u) << "pixels far from the gamma-encoded sample";
    }
  }
}

}  // namespace

namespace {

// Every step's answer, to the end.
PixelData readInSteps(const std::string& path, bool& ok, bool& opaque) {
  PngReader reader(path);
  int steps = 0;
  while (reader.step()) ++steps;
  ok = reader.ok();
  opaque = reader.opaque();
  EXPECT_FALSE(reader.step()) << "a reader that is done stays done";
  return reader.take();
}

}  // namespace

// The page decodes pictures a few rows at a time between frames: every picture of
// the game, every file of the suite (interlaced, 16-bit, with gamma, palettes), our
// own banded files and broken ones come out as readPng reads them, whole.
TEST_F(Png, APictureReadAFewRowsAtATimeIsThePictureReadWhole) {
  std::vector<std::string> paths;
  for (const auto* dir : {GLACETTE_ASSET_DIR, GLACETTE_PNGSUITE_DIR})
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
      if (entry.path().extension() == ".png") paths.push_back(entry.path().string());
  ASSERT_GT(paths.size(), 300u);

  // Ours, in bands, with every kind of alpha; then one whose second band does not
  // inflate (its checksums right), and a file cut short.
  std::vector<uint32_t> noise(120 * 333);
  uint32_t seed = 7;
  for (uint32_t& p : noise) {
    seed = seed * 1103515245u + 12345u;
    const uint32_t a = (seed >> 24) % 3 == 0 ? 255 : (seed >> 16) & 0xff;
    const uint32_t c = a * ((seed >> 8) & 0xff) / 255;
    p = (a << 24) | (c << 16) | ((c / 2) << 8) | (c / 3);
  }
  const std::string ours = (dir / "data" / "ours.png").string();
  ASSERT_TRUE(writePng(ours, 120, 333, noise.data()));
  paths.push_back(ours);
  // Written a band at a time, it reads as the file written at once.
  const std::string banded = (dir / "data" / "stepped.png").string();
  PngWriter writer(banded, 120, 333, noise.data());
  int steps = 1;
  while (writer.step()) ++steps;
  ASSERT_TRUE(writer.ok());
  // Each 64-row band, the bands put together, the file written: nothing is done twice.
  EXPECT_EQ(steps, (333 + 63) / 64 + 2);
  PixelData once, inSteps;
  ASSERT_TRUE(readPng(ours, once));
  ASSERT_TRUE(readPng(banded, inSteps));
  EXPECT_TRUE(once.pixels == inSteps.pixels);
  paths.push_back(banded);
  PngWriter nowhere((dir / "no-such-folder" / "x.png").string(), 120, 333, noise.data());
  while (nowhere.step()) {
  }
  EXPECT_FALSE(nowhere.ok());
  EXPECT_FALSE(nowhere.whyNot().empty());
  std::ifstream in(ours, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The last IDAT: garble its middle and mend its CRC, so only inflating it finds out.
  const size_t last = bytes.rfind("IDAT");
  const uint32_t len = bigEndian32(reinterpret_cast<const uint8_t*>(bytes.data()) + last - 4);
  for (size_t i = last + 4 + len / 2; i < last + 4 + len / 2 + 16; ++i) bytes[i] = static_cast<char>(0xff);
  const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + last), len + 4));
  std::string crcBytes;
  putBe32(crcBytes, crc);
  bytes.replace(last + 4 + len, 4, crcBytes);
  paths.push_back(save("garbled.png", bytes));
  paths.push_back(save("cut.png", bytes.substr(0, bytes.size() / 2)));
  paths.push_back((dir / "data" / "missing.png").string());

  size_t read = 0;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    PixelData whole;
    const bool wholeOk = readPng(path, whole);
    bool ok = false, opaque = false;
    const PixelData stepped = readInSteps(path, ok, opaque);
    ASSERT_EQ(ok, wholeOk);
    if (!ok) continue;
    ++read;
    EXPECT_EQ(stepped.width, whole.width);
    EXPECT_EQ(stepped.height, whole.height);
    EXPECT_TRUE(stepped.pixels == whole.pixels);
    EXPECT_EQ(opaque, std::all_of(whole.pixels.begin(), whole.pixels.end(), [](uint32_t p) { return p >> 24 == 255; }));
  }
  EXPECT_EQ(read, paths.size() - 3) << "all but the cut, garbled and missing ones";
}
