// Whole MP3 files decoded into memory once, with exactly the samples the
// encoder was given. An encoder pads silence at both ends (its own delay at the
// start, a part-filled frame at the end) and says how much in the LAME tag of
// the file's first frame; a decoder that plays those samples makes every loop
// stutter and every effect start late. Decoding is dr_mp3's (the copy bundled
// with SDL2_mixer's source); the trimming is ours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct DecodedSound {
  int channels = 0;  // 1 or 2
  int rate = 0;      // frames a second
  std::vector<float> samples;  // interleaved, -1 .. 1
  size_t frames() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// What the first frame of a file says about the encoder's additions.
struct GaplessInfo {
  // The first frame is a tag (Xing, Info or VBRI): it decodes to a frame of
  // silence of frameSamples samples that is no part of the sound.
  bool tagFrame = false;
  int frameSamples = 0;
  // The LAME tag's numbers: samples the encoder added before and after the sound.
  bool hasLame = false;
  int delay = 0;
  int padding = 0;
};

// Reads only what lies inside `size` bytes; a file without a tag gives an empty info.
GaplessInfo readGaplessInfo(const uint8_t* bytes, size_t size);

// False, with the reason in `error`, when the bytes hold no MP3 audio.
bool decodeMp3(const uint8_t* bytes, size_t size, DecodedSound& out, std::string& error);
bool decodeMp3File(const std::string& path, DecodedSound& out, std::string& error);

}  // namespace engine
