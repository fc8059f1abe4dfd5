// The backend of tests and headless runs: plays nothing, keeps the music's
// playing/paused state as the mixer would, and writes each call down as one
// line ("music play mainbg.mp3 loop", "effect play Button_Click.mp3", ...).
#pragma once

#include "engine/audio/AudioBackend.h"

namespace engine {

class SilentBackend : public AudioBackend {
 public:
  void preloadMusic(const std::string& name, const std::string& path) override;
  void playMusic(const std::string& name, const std::string& path, bool loop) override;
  void pauseMusic() override;
  void resumeMusic() override;
  void stopMusic() override;
  bool isMusicPlaying() const override { return playing_ && !paused_; }

  void preloadEffect(const std::string& name, const std::string& path) override;
  bool playEffect(const std::string& name, const std::string& path, bool loop, float pitch, float pan,
                  float gain) override;
  void stopAllEffects() override;

  const std::vector<std::string>& recordedCalls() const override { return calls_; }
  void clearRecordedCalls() override { calls_.clear(); }

 private:
  std::vector<std::string> calls_;
  bool playing_ = false;
  bool paused_ = false;
};

}  // namespace engine
