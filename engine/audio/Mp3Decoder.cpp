#include "engine/audio/Mp3Decoder.h"

#include <algorithm>
#include <cstring>

// dr_mp3's functions stay inside this file, so no other copy of it linked into
// the same library (SDL2_mixer has one) can clash with ours.
#define DR_MP3_IMPLEMENTATION
#define DR_MP3_NO_STDIO
#define DRMP3_API static
// Its folder is a system include directory: its own warnings are not ours.
#include <dr_mp3.h>

#include "engine/system/SafeFile.h"

namespace engine {

namespace {

// Every MPEG audio decoder's synthesis lags its input by 528 + 1 samples; the
// LAME tag's delay and padding count from the encoder's side, so a decoder
// drops that much more at the start and that much less at the end.
constexpr int kDecoderDelay = 529;
// No MP3 of ours comes near this; past it a file is taken as hostile.
constexpr size_t kLongestSound = size_t{48000} * 60 * 10;

uint32_t bigEndian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// Where the first frame starts: after an ID3v2 tag, if any.
size_t firstFrame(const uint8_t* b, size_t size) {
  size_t at = 0;
  if (size >= 10 && std::memcmp(b, "ID3", 3) == 0) {
    // The size is "synchsafe": 7 bits a byte.
    size_t tag = size_t{b[6] & 0x7fu} << 21 | size_t{b[7] & 0x7fu} << 14 | size_t{b[8] & 0x7fu} << 7 | (b[9] & 0x7fu);
    at = 10 + tag + ((b[5] & 0x10) ? 10 : 0);
  }
  // A few stray bytes before the first frame are allowed, as decoders allow them.
  for (size_t end = std::min(size, at + 4096); at + 4 <= end; ++at)
    if (b[at] == 0xff && (b[at + 1] & 0xe0) == 0xe0) return at;
  return size;
}

}  // namespace

GaplessInfo readGaplessInfo(const uint8_t* b, size_t size) {
  GaplessInfo info;
  if (!b) return info;
  size_t at = firstFrame(b, size);
  if (at + 4 > size) return info;
  const int version = (b[at + 1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
  const int layer = (b[at + 1] >> 1) & 3;    // 1: layer III
  if (layer != 1 || version == 1) return info;
  const bool crc = (b[at + 1] & 1) == 0;
  const bool mono = (b[at + 3] >> 6) == 3;
  const bool mpeg1 = version == 3;
  const size_t side = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
  const int frameSamples = mpeg1 ? 1152 : 576;

  // Fraunhofer's VBRI tag sits at a fixed place and carries no delay.
  if (at + 36 + 4 <= size && std::memcmp(b + at + 36, "VBRI", 4) == 0) {
    info.tagFrame = true;
    info.frameSamples = frameSamples;
    return info;
  }
  size_t tag = at + 4 + (crc ? 2 : 0) + side;
  if (tag + 8 > size || (std::memcmp(b + tag, "Xing", 4) != 0 && std::memcmp(b + tag, "Info", 4) != 0)) return info;
  info.tagFrame = true;
  info.frameSamples = frameSamples;
  const uint32_t flags = bigEndian32(b + tag + 4);
  size_t lame = tag + 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) + ((flags & 8) ? 4 : 0);
  // LAME, and FFmpeg's encoder after it, write the same extension.
  if (lame + 24 > size) return info;
  const uint8_t* l = b + lame;
  if (std::memcmp(l, "LAME", 4) != 0 && std::memcmp(l, "Lavc", 4) != 0 && std::memcmp(l, "Lavf", 4) != 0) return info;
  info.hasLame = true;
  info.delay = l[21] << 4 | l[22] >> 4;
  info.padding = (l[22] & 0x0f) << 8 | l[23];
  return info;
}

bool decodeMp3(const uint8_t* bytes, size_t size, DecodedSound& out, std::string& error) {
  out = DecodedSound{};
  drmp3 mp3;
  if (!bytes || size == 0 || !drmp3_init_memory(&mp3, bytes, size, nullptr)) {
    error = "not an MP3 file";
    return false;
  }
  const int channels = static_cast<int>(mp3.channels);
  const int rate = static_cast<int>(mp3.sampleRate);
  if ((channels != 1 && channels != 2) || rate < 8000 || rate > 48000) {
    drmp3_uninit(&mp3);
    error = "an MP3 of " + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz";
    return false;
  }
  std::vector<float> pcm;
  constexpr drmp3_uint64 kChunk = 4096;
  for (;;) {
    size_t had = pcm.size();
    if (had / static_cast<size_t>(channels) > kLongestSound) break;
    pcm.resize(had + kChunk * static_cast<size_t>(channels));
    drmp3_uint64 got = drmp3_read_pcm_frames_f32(&mp3, kChunk, pcm.data() + had);
    pcm.resize(had + static_cast<size_t>(got) * static_cast<size_t>(channels));
    if (got == 0) break;
  }
  drmp3_uninit(&mp3);
  size_t frames = pcm.size() / static_cast<size_t>(channels);
  if (frames == 0) {
    error = "an MP3 with no audio";
    return false;
  }

  // What the file says it holds, out of what the decoder gave.
  GaplessInfo info = readGaplessInfo(bytes, size);
  size_t skip = 0, keep = frames;
  if (info.tagFrame) skip = static_cast<size_t>(info.frameSamples);
  if (info.hasLame) {
    size_t start = skip + static_cast<size_t>(info.delay) + kDecoderDelay;
    size_t added = static_cast<size_t>(info.delay) + static_cast<size_t>(info.padding) + skip;
    // A tag that claims more than the file holds is not believed.
    if (added < frames && start < frames) {
      skip = start;
      keep = frames - added;
      keep = std::min(keep, frames - skip);
    }
  }
  keep = std::min(keep, frames - std::min(skip, frames));
  out.channels = channels;
  out.rate = rate;
  auto first = pcm.begin() + static_cast<std::ptrdiff_t>(skip * static_cast<size_t>(channels));
  out.samples.assign(first, first + static_cast<std::ptrdiff_t>(keep * static_cast<size_t>(channels)));
  if (out.samples.empty()) {
    error = "an MP3 with no audio";
    return false;
  }
  return true;
}

bool decodeMp3File(const std::string& path, DecodedSound& out, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!readFileWhole(path, bytes)) {
    error = "cannot open it";
    return false;
  }
  return decodeMp3(bytes.data(), bytes.size(), out, error);
}

}  // namespace engine
