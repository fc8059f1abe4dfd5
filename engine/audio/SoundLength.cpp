#include "engine/audio/SoundLength.h"

#include <cstring>

namespace engine {

namespace {

struct Frame {
  size_t size;
  int samples;
  int rate;
  size_t sideInfo;  // bytes between the header and the frame's data
};

// Layer III bit rates in kbit/s: MPEG 1, and MPEG 2 / 2.5; index 0 (free) and 15 are refused.
constexpr int kRatesV1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
constexpr int kRatesV2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
constexpr int kSampleRates[3] = {44100, 48000, 32000};

std::optional<Frame> header(const uint8_t* p) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
  int version = (p[1] >> 3) & 3;  // 0 MPEG 2.5, 1 reserved, 2 MPEG 2, 3 MPEG 1
  int layer = (p[1] >> 1) & 3;    // 1 is Layer III
  int rateIndex = p[2] >> 4, srIndex = (p[2] >> 2) & 3, padding = (p[2] >> 1) & 1;
  if (version == 1 || layer != 1 || srIndex == 3) return std::nullopt;
  bool v1 = version == 3;
  int kbps = (v1 ? kRatesV1 : kRatesV2)[rateIndex];
  if (kbps == 0) return std::nullopt;
  int rate = kSampleRates[srIndex] >> (v1 ? 0 : version == 2 ? 1 : 2);
  int samples = v1 ? 1152 : 576;
  bool mono = (p[3] >> 6) == 3;
  size_t sideInfo = v1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  size_t size = static_cast<size_t>(samples / 8 * kbps * 1000 / rate + padding);
  return Frame{size, samples, rate, sideInfo};
}

size_t afterId3(std::span<const uint8_t> b) {
  if (b.size() < 10 || std::memcmp(b.data(), "ID3", 3) != 0) return 0;
  // The tag's size is four 7-bit bytes, not counting its 10-byte header (or its footer).
  size_t size = 0;
  for (int i = 6; i < 10; ++i) size = (size << 7) | (b[i] & 0x7F);
  size += 10 + ((b[5] & 0x10) ? 10 : 0);
  return size <= b.size() ? size : b.size();
}

uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

std::optional<double> mp3Length(std::span<const uint8_t> b) {
  size_t at = afterId3(b);
  // The first frame: the first header whose frame is followed by another header (or
  // the end), so stray 0xFF bytes in a tag's remains are not taken for one.
  std::optional<Frame> first;
  for (; at + 4 <= b.size(); ++at) {
    first = header(&b[at]);
    if (!first) continue;
    size_t next = at + first->size;
    if (next == b.size() || (next + 4 <= b.size() && header(&b[next]))) break;
    first.reset();
  }
  if (!first) return std::nullopt;

  long long samples = 0, trimmed = 0;
  int rate = first->rate;
  // An encoder's Xing or Info frame carries no sound; LAME's tag, inside it, tells the
  // samples added in front (encoder delay) and at the end (padding).
  size_t tag = at + 4 + first->sideInfo;
  if (tag + 8 <= b.size() && tag + 8 <= at + first->size &&
      (std::memcmp(&b[tag], "Xing", 4) == 0 || std::memcmp(&b[tag], "Info", 4) == 0)) {
    uint32_t flags = be32(&b[tag + 4]);
    size_t lame =
        tag + 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
    if (lame + 24 <= b.size() && lame + 24 <= at + first->size && std::memcmp(&b[lame], "LAME", 4) == 0) {
      const uint8_t* d = &b[lame + 21];
      trimmed = ((d[0] << 4) | (d[1] >> 4)) + (((d[1] & 0x0F) << 8) | d[2]);
    }
    at += first->size;
  }
  while (at + 4 <= b.size()) {
    std::optional<Frame> f = header(&b[at]);
    if (!f || f->rate != rate || at + f->size > b.size()) break;
    samples += f->samples;
    at += f->size;
  }
  if (samples == 0) return std::nullopt;
  return static_cast<double>(samples > trimmed ? samples - trimmed : 0) / rate;
}

}  // namespace engine
