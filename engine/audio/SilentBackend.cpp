/*
 * Keeps a written record in place of sound: the play, stop, pause and preload calls each append
 * one line to calls_, whether or not they change anything else. Beside that log there is only the
 * music's playing_ and paused_ pair, and loops_, which remembers looping effects by id so that a
 * later stop can be logged by name. Paths are never opened; an empty one just means there is
 * nothing to play.
 */
#include "engine/audio/SilentBackend.h"

#include <cstdio>

namespace engine {

namespace {
// Only the settings that differ from a plain play, so the common line stays short.
std::string effectSettings(bool loop, float pitch, float pan, float gain) {
  std::string s = loop ? " loop" : "";
  char buf[32];
  // The comma expression formats into buf first and then yields it, so the one buffer serves all
  // three settings. A loop at pitch 1.5 gives " loop pitch 1.5".
  if (pitch != 1) s += (std::snprintf(buf, sizeof buf, " pitch %g", pitch), buf);
  if (pan != 0) s += (std::snprintf(buf, sizeof buf, " pan %g", pan), buf);
  if (gain != 1) s += (std::snprintf(buf, sizeof buf, " gain %g", gain), buf);
  return s;
}
}  // namespace

void SilentBackend::preloadMusic(const std::string& name, const std::string&) {
  calls_.push_back("music preload " + name);
}

void SilentBackend::playMusic(const std::string& name, const std::string& path, bool loop) {
  calls_.push_back("music play " + name + (loop ? " loop" : ""));
  // A tune that plays once ends some time later; nothing here listens to the clock,
  // so it counts as playing until it is stopped or replaced.
  playing_ = !path.empty();
  paused_ = false;
}

void SilentBackend::pauseMusic() {
  calls_.push_back("music pause");
  // With no tune playing the flag stays clear, though the call is still logged.
  if (playing_) paused_ = true;
}

void SilentBackend::resumeMusic() {
  calls_.push_back("music resume");
  paused_ = false;
}

void SilentBackend::stopMusic() {
  calls_.push_back("music stop");
  playing_ = paused_ = false;
}

void SilentBackend::preloadEffect(const std::string& name, const std::string&) {
  calls_.push_back("effect preload " + name);
}

bool SilentBackend::playEffect(unsigned id, const std::string& name, const std::string& path, bool loop, float pitch,
                               float pan, float gain) {
  calls_.push_back("effect play " + name + effectSettings(loop, pitch, pan, gain));
  // Logged before this test, so a play without a file still shows in the record but starts no
  // loop.
  if (path.empty()) return false;
  if (loop) loops_[id] = name;
  return true;
}

void SilentBackend::stopEffect(unsigned id) {
  auto it = loops_.find(id);
  // An id that is not a running loop is written as its number, as in "effect stop 7".
  calls_.push_back("effect stop " + (it != loops_.end() ? it->second : std::to_string(id)));
  if (it != loops_.end()) loops_.erase(it);
}

void SilentBackend::stopAllEffects() {
  calls_.push_back("effect stop all");
  loops_.clear();
}

void SilentBackend::pauseAllEffects() {
  calls_.push_back("effect pause all");
}

void SilentBackend::resumeAllEffects() {
  calls_.push_back("effect resume all");
}

void SilentBackend::playVoice(const std::string& name, const std::string&) {
  calls_.push_back("voice play " + name);
}

void SilentBackend::stopVoice() {
  calls_.push_back("voice stop");
}

}  // namespace engine
