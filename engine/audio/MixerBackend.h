// The real sound, on SDL2_mixer. The device opens at the first call, so a
// program that never makes a sound never touches the sound system. Without a
// device (no sound card, no sound server) it logs one line and hands every
// call to a silent backend instead, so the game runs on unchanged.
#pragma once

#include <array>
#include <map>
#include <string>

#include "engine/audio/SilentBackend.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class MixerBackend : public AudioBackend {
 public:
  ~MixerBackend() override;

  void preloadMusic(const std::string& name, const std::string& path) override;
  void playMusic(const std::string& name, const std::string& path, bool loop) override;
  void pauseMusic() override;
  void resumeMusic() override;
  void stopMusic() override;
  bool isMusicPlaying() const override;

  void preloadEffect(const std::string& name, const std::string& path) override;
  bool playEffect(unsigned id, const std::string& name, const std::string& path, bool loop, float pitch, float pan,
                  float gain) override;
  void stopEffect(unsigned id) override;
  void stopAllEffects() override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;

  void playVoice(const std::string& name, const std::string& path) override;
  void stopVoice() override;

  const std::vector<std::string>& recordedCalls() const override { return fallback_.recordedCalls(); }
  void clearRecordedCalls() override { fallback_.clearRecordedCalls(); }

 private:
  // Enough for every click of a busy step to overlap the others.
  static constexpr int kChannels = 32;
  enum class Device { Unopened, Open, Missing };
  // Opens the device on first use; false when there is none (the fallback plays then).
  bool open();
  Mix_Music* music(const std::string& path);
  Mix_Chunk* chunk(const std::string& path);

  Device device_ = Device::Unopened;
  SilentBackend fallback_;
  // Decoded sounds by full path, kept until the backend goes.
  std::map<std::string, Mix_Music*> musics_;
  std::map<std::string, Mix_Chunk*> chunks_;
  // The id of the effect each channel was last given; a channel that has moved on
  // to another effect no longer answers to the old id.
  std::array<unsigned, kChannels> channelIds_{};
};

}  // namespace engine
