// What a sound backend does, once AudioEngine has turned asset names into full
// paths. `path` is "" when the sound is missing (already logged): the backend
// keeps the call in its books but plays nothing. `name` is the game's own name,
// for the silent backend's record.
//
// Three kinds of sound play at once: one tune (the music), any number of
// effects, and one spoken line (the voice). While a voice plays the backend
// keeps the music quieter (ducks it) and brings it back when the line ends.
#pragma once

#include <string>
#include <vector>

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual void preloadMusic(const std::string& name, const std::string& path) = 0;
  virtual void playMusic(const std::string& name, const std::string& path, bool loop) = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual void stopMusic() = 0;
  virtual bool isMusicPlaying() const = 0;

  virtual void preloadEffect(const std::string& name, const std::string& path) = 0;
  // `id` is AudioEngine's number for this sound, never reused in a run; stopEffect
  // names the sound by it. False when nothing started.
  virtual bool playEffect(unsigned id, const std::string& name, const std::string& path, bool loop, float pitch,
                          float pan, float gain) = 0;
  // Harmless when the sound has already ended or never started.
  virtual void stopEffect(unsigned id) = 0;
  virtual void stopAllEffects() = 0;
  // Effects and the voice hold still while the app is in the background, and go on where they were.
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;

  // Replaces the line being spoken, if any; the music ducks until the new one ends.
  virtual void playVoice(const std::string& name, const std::string& path) = 0;
  virtual void stopVoice() = 0;

  virtual const std::vector<std::string>& recordedCalls() const = 0;
  virtual void clearRecordedCalls() = 0;
};

}  // namespace engine
