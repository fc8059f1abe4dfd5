// What a sound backend does, once AudioEngine has turned asset names into full
// paths. `path` is "" when the sound is missing (already logged): the backend
// keeps the call in its books but plays nothing. `name` is the game's own name,
// for the silent backend's record.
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
  // False when nothing started.
  virtual bool playEffect(const std::string& name, const std::string& path, bool loop, float pitch, float pan,
                          float gain) = 0;
  virtual void stopAllEffects() = 0;

  virtual const std::vector<std::string>& recordedCalls() const = 0;
  virtual void clearRecordedCalls() = 0;
};

}  // namespace engine
