// The real sound on Android: the engine's software mixer (SoftMixer) played
// through an AAudio output stream (NDK, API 26+). Sounds are MP3s decoded
// whole on the game's thread the first time they are asked for (Mp3Decoder,
// resampled to the device's rate) and kept until the backend goes; the
// stream's data callback only mixes them.
//
// The stream opens at the first call, at the device's own rate and in its low
// latency mode. When the device changes (headphones in or out, a Bluetooth
// speaker) AAudio disconnects the stream; a thread of the backend's own closes
// it and opens a new one at the same rate, and the sound goes on. The stream
// is also paused while the app is in the background or another app has the
// audio focus (hold()), and goes on where it stood. Without a device it logs
// one line and acts as the silent backend.
#pragma once

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "engine/audio/SilentBackend.h"

struct AAudioStreamStruct;

namespace engine {

class SoftMixer;
struct Sound;

class AAudioBackend : public AudioBackend {
 public:
  AAudioBackend();
  ~AAudioBackend() override;

  // Why the device is let go of for a while; several reasons can hold at once.
  enum class Hold : unsigned { Background = 1, Focus = 2 };
  // From any thread, before or after a backend exists: the stream plays only while nothing holds it.
  static void hold(Hold why, bool held);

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
  // Opens the stream at the first call; false when there is no device (the fallback plays then).
  bool ready();
  // A decoded sound, decoded now if it is new; null (after a log line) when it cannot be.
  // A loop is resampled as a loop, so it stays seamless at the device's rate.
  const Sound* sound(const std::string& path, bool loop);
  // A note the mixer's queue had no room for; said once.
  void dropped(bool sent);

  // --- the stream, on the backend's own thread
  AAudioStreamStruct* openStream(int rate);
  void control();
  void wake();
  friend struct AAudioCallbacks;

  enum class Device { Unopened, Open, Missing };
  Device device_ = Device::Unopened;
  SilentBackend fallback_;
  std::unique_ptr<SoftMixer> mixer_;
  // Decoded sounds by full path and whether they were made for looping.
  std::map<std::pair<std::string, bool>, std::unique_ptr<Sound>> sounds_;
  bool musicOn_ = false;
  bool musicPaused_ = false;
  bool saidDropped_ = false;

  std::mutex m_;
  std::condition_variable changed_;
  std::thread control_;
  bool quit_ = false;
  bool disconnected_ = false;
  // The control thread's own, once it runs.
  AAudioStreamStruct* stream_ = nullptr;
  bool float_ = true;
  bool playing_ = false;
};

}  // namespace engine
