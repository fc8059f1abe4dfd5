// The real sound, on SDL2_mixer. The device opens at the first call, so a
// program that never makes a sound never touches the sound system. Without a
// device (no sound card, no sound server) it logs one line and hands every
// call to a silent backend instead, so the game runs on unchanged.
//
// Opening takes a while (a tenth of a second to find there is no device), so it
// happens on a thread of its own: calls made meanwhile wait in order and run
// once the device is settled (the music starts when it is ready); only calls
// that answer something wait for it.
#pragma once

#include <array>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/SilentBackend.h"

struct Mix_Chunk;
struct SDL_Thread;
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

  const std::vector<std::string>& recordedCalls() const override;
  void clearRecordedCalls() override;

 private:
  // Enough for every click of a busy step to overlap the others.
  static constexpr int kChannels = 32;
  enum class Device { Unopened, Opening, Open, Missing };
  // Inside a call that runs once the device is settled: false when there is none (the fallback plays then).
  bool open() const { return device_ == Device::Open; }
  // Runs `call` now if the device is settled, else once it is; the first call starts the opening.
  void run(std::function<void()> call);
  // Waits until the device is open or known to be missing, with the lock held.
  void settle(std::unique_lock<std::mutex>& lock) const;
  // With the lock held: the first call starts the opener thread.
  void startOpening();
  // The opener's news is logged by the next call from the game, where the log's listeners live.
  void sayUnsaid() const;
  // Opens the device (slow; no lock held), then, with the lock, records the outcome
  // and runs the calls that waited for it.
  Device openDevice(std::string& missing);
  void settleAs(Device result, const std::string& missing);
  Mix_Music* music(const std::string& path);
  Mix_Chunk* chunk(const std::string& path);

  Device device_ = Device::Unopened;
  mutable std::mutex m_;
  mutable std::condition_variable settled_;
  SDL_Thread* opener_ = nullptr;
  std::vector<std::function<void()>> waiting_;
  mutable std::string unsaid_;
  SilentBackend fallback_;
  // Decoded sounds by full path, kept until the backend goes.
  std::map<std::string, Mix_Music*> musics_;
  std::map<std::string, Mix_Chunk*> chunks_;
  // The id of the effect each channel was last given; a channel that has moved on
  // to another effect no longer answers to the old id.
  std::array<unsigned, kChannels> channelIds_{};
};

}  // namespace engine
