/*
 * Forwards the game's music, effect and voice calls either to the JavaScript functions declared
 * below or to the silent fallback. The constructor settles the choice once, from the result of the
 * open call, and no later call tries again. The two music flags change before that choice is
 * looked at, because the question whether music plays is answered from them and not by the
 * JavaScript. An empty path means no sound: it stops the tune or the voice, and makes a preload or
 * an effect do nothing.
 */
#include "engine/audio/WebAudioBackend.h"

#include "engine/system/Log.h"

// The JavaScript half (WebAudioBackend.js). Paths are full paths in the page's
// file system; the JavaScript reads and decodes them itself.
extern "C" {
// The constructor takes any non-zero result as success.
int glacette_audio_open();
void glacette_audio_close();
void glacette_audio_preload(const char* path);
// The path points into the caller's string, so it is only sure to hold until the call returns.
void glacette_audio_music_play(const char* path, int loop);
void glacette_audio_music_pause();
void glacette_audio_music_resume();
void glacette_audio_music_stop();
void glacette_audio_effect_play(unsigned id, const char* path, int loop, float pan, float gain);
void glacette_audio_effect_stop(unsigned id);
void glacette_audio_effects_stop();
void glacette_audio_effects_pause(int pause);
void glacette_audio_voice_play(const char* path);
void glacette_audio_voice_stop();
}

namespace engine {

WebAudioBackend::WebAudioBackend() : available_(glacette_audio_open() != 0) {
  if (!available_) log("audio: this browser has no Web Audio; playing silently");
}

// Close is paired with a successful open; without one there is nothing to close.
WebAudioBackend::~WebAudioBackend() {
  if (available_) glacette_audio_close();
}

void WebAudioBackend::preloadMusic(const std::string& name, const std::string& path) {
  if (!available_) return fallback_.preloadMusic(name, path);
  if (!path.empty()) glacette_audio_preload(path.c_str());
}

void WebAudioBackend::playMusic(const std::string& name, const std::string& path, bool loop) {
  // An empty path leaves the flag false, so a request for no tune reads as not playing. A new tune
  // also clears a pause left over from the one before.
  musicOn_ = !path.empty();
  musicPaused_ = false;
  if (!available_) return fallback_.playMusic(name, path, loop);
  if (path.empty())
    glacette_audio_music_stop();
  else
    glacette_audio_music_play(path.c_str(), loop ? 1 : 0);
}

void WebAudioBackend::pauseMusic() {
  // Only a tune that is on can be marked paused, so musicPaused_ is never true while musicOn_ is
  // false.
  if (musicOn_) musicPaused_ = true;
  if (!available_) return fallback_.pauseMusic();
  glacette_audio_music_pause();
}

void WebAudioBackend::resumeMusic() {
  musicPaused_ = false;
  if (!available_) return fallback_.resumeMusic();
  glacette_audio_music_resume();
}

void WebAudioBackend::stopMusic() {
  musicOn_ = musicPaused_ = false;
  if (!available_) return fallback_.stopMusic();
  glacette_audio_music_stop();
}

bool WebAudioBackend::isMusicPlaying() const {
  if (!available_) return fallback_.isMusicPlaying();
  // After playMusic with a path this is true; pauseMusic makes it false and resumeMusic true
  // again.
  return musicOn_ && !musicPaused_;
}

void WebAudioBackend::preloadEffect(const std::string& name, const std::string& path) {
  if (!available_) return fallback_.preloadEffect(name, path);
  if (!path.empty()) glacette_audio_preload(path.c_str());
}

// The browser can change a source's rate, but a rate is pitch and speed at once;
// like the mixer, every effect plays as recorded.
bool WebAudioBackend::playEffect(unsigned id, const std::string& name, const std::string& path, bool loop, float pitch,
                                 float pan, float gain) {
  if (!available_) return fallback_.playEffect(id, name, path, loop, pitch, pan, gain);
  if (path.empty()) return false;
  // The pitch is dropped here; only the fallback receives it.
  glacette_audio_effect_play(id, path.c_str(), loop ? 1 : 0, pan, gain);
  return true;
}

void WebAudioBackend::stopEffect(unsigned id) {
  if (!available_) return fallback_.stopEffect(id);
  glacette_audio_effect_stop(id);
}

void WebAudioBackend::stopAllEffects() {
  if (!available_) return fallback_.stopAllEffects();
  glacette_audio_effects_stop();
}

void WebAudioBackend::pauseAllEffects() {
  if (!available_) return fallback_.pauseAllEffects();
  // One function serves both ways: 1 holds the effects, 0 lets them go on.
  glacette_audio_effects_pause(1);
}

void WebAudioBackend::resumeAllEffects() {
  if (!available_) return fallback_.resumeAllEffects();
  glacette_audio_effects_pause(0);
}

void WebAudioBackend::playVoice(const std::string& name, const std::string& path) {
  if (!available_) return fallback_.playVoice(name, path);
  if (path.empty()) return glacette_audio_voice_stop();
  glacette_audio_voice_play(path.c_str());
}

void WebAudioBackend::stopVoice() {
  if (!available_) return fallback_.stopVoice();
  glacette_audio_voice_stop();
}

}  // namespace engine
