// PNG files from outside: crafted band lists and pictures too large to be ours
// must be read safely or refused with one log line, never trusted.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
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

}  // namespace
