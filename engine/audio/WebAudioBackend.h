// The real sound in a browser, on Web Audio: the browser decodes the MP3s, the
// music loops sample-exact from a looping buffer, every effect is a one-shot
// source. The JavaScript half is WebAudioBackend.js. A page without Web Audio
// hands every call to a silent backend and runs on unchanged; a context that
// the browser keeps suspended until the first touch plays from then on.
#pragma once

#include <string>

#include "engine/audio/SilentBackend.h"

namespace engine {

class WebAudioBackend : public AudioBackend {
 public:
  WebAudioBackend();
  ~WebAudioBackend() override;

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
  bool available_;
  SilentBackend fallback_;
  // What the game asked of the music, whatever the browser has decoded yet.
  bool musicOn_ = false;
  bool musicPaused_ = false;
};

}  // namespace engine
