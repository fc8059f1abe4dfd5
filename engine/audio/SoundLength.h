// How long a sound plays, read from its file: the same figure on every platform
// and with every backend (the silent one decodes nothing), so a game can wait
// for a line to be heard out even on the virtual clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace engine {

// The playing time in seconds of an MP3 (MPEG 1, 2 or 2.5, Layer III): the samples
// of its frames, less an encoder's Xing/Info frame and the delay and padding its
// LAME tag names. A leading ID3v2 tag and trailing bytes that are no frame are
// skipped. Nothing when no frame is found.
std::optional<double> mp3Length(std::span<const uint8_t> bytes);

}  // namespace engine
