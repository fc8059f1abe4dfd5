// The MP3 reader of the Android build (dr_mp3 and our gapless trimming) as a
// libFuzzer entry point, fuzz_mp3_decode; built where dr_mp3's source is found.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/audio/Mp3Decoder.h"

namespace fuzz {

int mp3Decode(const uint8_t* data, size_t size) {
  engine::readGaplessInfo(data, size);
  engine::DecodedSound out;
  std::string error;
  if (engine::decodeMp3(data, size, out, error) &&
      (out.samples.empty() || out.samples.size() % size_t(out.channels) != 0))
    __builtin_trap();
  return 0;
}

}  // namespace fuzz
