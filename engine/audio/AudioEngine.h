// Background music, sound effects and spoken lines for the game, behind one interface.
//
// Two backends play them: the mixer (SDL2_mixer, the real sound) and a silent
// one that plays nothing and writes down every call as a line of text, so tests
// and headless runs can check what was asked for. The silent one is the
// default; the desktop window turns the mixer on. Whatever the backend, every
// music call, every effect played and every looping effect stopped also goes to
// the trace as a "sound" line, and every spoken line as a "voice" line.
//
// Sounds are asset names. A missing sound costs one log line and silence; it
// never stops the game.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioBackend;

// Mixer is the real sound: SDL2_mixer on the desktop, Web Audio in a browser,
// our own mixer through AAudio on Android.
enum class Backend { Silent, Mixer };

class AudioEngine {
 public:
  static AudioEngine& get();

  // Switches backend; the old one stops its sounds and lets go of the device.
  // The mixer opens the sound device lazily, at its first call; if no device can
  // be opened it logs one line and carries on as the silent backend.
  static void useBackend(Backend backend);
  Backend backend() const { return chosen_; }
  // Stops everything and frees the sounds and the device (end of the program).
  void shutdown();

  // --- background music: one tune at a time ---------------------------------------
  void preloadBackgroundMusic(const std::string& file);
  // Replaces whatever tune was playing.
  void playBackgroundMusic(const std::string& file, bool loop);
  // Harmless when nothing plays.
  void pauseBackgroundMusic();
  // Continues where the tune was paused.
  void resumeBackgroundMusic();
  void stopBackgroundMusic();
  // True while a tune is playing and not paused.
  bool isBackgroundMusicPlaying() const;

  // --- effects ----------------------------------------------------------------------
  void preloadEffect(const std::string& file);
  // pitch: 1 is as recorded (the mixer cannot change it and plays it as recorded);
  // pan: -1 left .. 1 right; gain: 0 .. 1. Returns an id for the sound started,
  // 0 when nothing could be played.
  unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0, float gain = 1);
  // Stops the sound playEffect gave this id for (a looping one, mostly); 0 and ended ids are harmless.
  void stopEffect(unsigned id);
  // Counts every effect asked for, played or not: a caller can tell whether anything
  // answered between two moments.
  unsigned effectsAskedFor() const { return lastEffectId_; }
  void stopAllEffects();
  // For the app's trip to the background: effects and the voice hold still, then go on.
  void pauseAllEffects();
  void resumeAllEffects();

  // --- the voice: one spoken line at a time; the music ducks under it ---------------
  // Replaces the line being spoken. Muted, it is traced but not played.
  void playVoice(const std::string& file);
  void stopVoice();
  // How long a sound plays, in seconds, read from its file's frames (the same on every
  // platform and backend, muted or not); 0 for a sound that is missing or unreadable.
  double soundLength(const std::string& file);
  // Grown-ups can turn the voice off; effects and music stay.
  void setVoiceMuted(bool muted) { voiceMuted_ = muted; }
  bool voiceMuted() const { return voiceMuted_; }

  // The calls the silent backend has seen, oldest first, e.g. "music play mainbg.mp3 loop".
  // The mixer records only while it stands in for a missing device.
  const std::vector<std::string>& recordedCalls() const;
  void clearRecordedCalls();

 private:
  AudioEngine();
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;
  // The full path of an existing sound, or "" after one log line.
  static std::string locate(const std::string& file);

  Backend chosen_ = Backend::Silent;
  std::unique_ptr<AudioBackend> backend_;
  unsigned lastEffectId_ = 0;
  // The looping effects still playing, by id, so the trace can name the one stopped.
  std::map<unsigned, std::string> loops_;
  bool voiceMuted_ = false;
  std::map<std::string, double> lengths_;
};

}  // namespace engine
