// How the tune steps aside for a spoken line, the same wherever the sound is
// mixed: the desktop's SDL_mixer and our own mixer step the tune's volume by
// these numbers, so a line sounds the same over the tune on every device.
#pragma once

namespace engine::ducking {

// SDL_mixer's full volume (MIX_MAX_VOLUME); volumes are whole steps of it.
inline constexpr int kFull = 128;
// The tune under a voice: about 10 dB down, so the words stand clear and the tune goes on.
inline constexpr int kDucked = kFull * 32 / 100;
// The tune's volume moves this much once per kStepFrames frames at 44.1 kHz
// (23 ms), so it goes down or comes back over about 130 ms: a sudden step of
// the tune's level would click.
inline constexpr int kStep = 16;
inline constexpr int kStepFrames = 1024;
inline constexpr int kStepRate = 44100;

}  // namespace engine::ducking
