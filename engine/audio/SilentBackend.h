// The backend of tests and headless runs: plays nothing, keeps the music's
// playing/paused state as the mixer would, and writes each call down as one
// line ("music play mainbg.mp3 loop", "effect play Button_Click.mp3", ...).
#pragma once

#include <map>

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
  bool playEffect(unsigned id, const std::string& name, const std::string& path, bool loop, float pitch, float pan,
                  float gain) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;

  void playVoice(const std::string& name, const std::string& path) override;
  void stopVoice() override;

  const std::vector<std::string>& recordedCalls() const override { return calls_; }
  void clearRecordedCalls() override { calls_.clear(); }

 private:
  std::vector<std::string> calls_;
  // Names of the looping effects started and not yet stopped; a one-shot is never stopped by name.
  std::map<unsigned, std::string> loops_;
  bool playing_ = false;
  bool paused_ = false;
};

}  // namespace engine
