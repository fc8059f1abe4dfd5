// The demo's sound as a phone plays it: the headless runner's trace of the
// whole demo (every sound line stamped with its frame's time on the virtual
// clock) is played through the AAudio backend into the stand-in device, which
// pulls 4 ms bursts at 48 kHz as a phone does. The mix is written to
// build/.../android-sound/demo.wav to listen to, and checked by ear's proxies:
// each effect starts at its frame, the voice ducks the tune as on the desktop,
// the tune loops without a seam, nothing clips.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "SoundSupport.h"
#include "StandInAAudio.h"
#include "engine/audio/AAudioBackend.h"
#include "engine/audio/Ducking.h"

using namespace sound_test;

namespace {

constexpr int kRate = 48000;
constexpr int kBurst = 192;

struct Line {
  double time;
  std::string kind;  // "sound" or "voice"
  std::vector<std::string> words;
};

const std::vector<Line>& demoTrace() {
  static std::vector<Line> lines = [] {
    std::vector<Line> out;
    std::istringstream in(run(std::string(GLACETTE_BINARY) + " --headless --demo --trace --assets " GLACETTE_ASSET_DIR
                              " 2>/dev/null"));
    for (std::string text; std::getline(in, text);) {
      std::istringstream words(text);
      Line l;
      if (!(words >> l.time >> l.kind) || (l.kind != "sound" && l.kind != "voice")) continue;
      for (std::string w; words >> w;) l.words.push_back(w);
      out.push_back(l);
    }
    return out;
  }();
  return lines;
}

// Which lines of the trace a render plays.
enum Parts { Music = 1, Effects = 2, Voices = 4, All = 7 };

bool isMusic(const Line& l) { return l.kind == "sound" && l.words.size() >= 2 && l.words[0] == "music"; }
bool isEffect(const Line& l) { return l.kind == "sound" && !l.words.empty() && l.words[0] == "effect"; }

// Plays the chosen lines of the trace at their times (or only its line `only`),
// the device pulling bursts in between, and `tail` seconds after the last;
// returns the stereo mix.
std::vector<float> render(int parts, long only = -1, double tail = 3) {
  standin_aaudio::reset({kRate, kBurst});
  std::vector<float> mix;
  engine::AAudioBackend backend;
  unsigned nextId = 0;
  std::map<std::string, unsigned> loops;
  auto playUntil = [&](double t) {
    long want = static_cast<long>(std::ceil(t * kRate));
    long have = static_cast<long>(mix.size() / 2);
    if (want > have) standin_aaudio::play(size_t((want - have + kBurst - 1) / kBurst * kBurst), mix);
  };
  // The stream opens with the first call and the backend's thread starts it;
  // the device's clock begins then.
  backend.stopVoice();
  EXPECT_TRUE(waitForState(AAUDIO_STREAM_STATE_STARTED));
  for (size_t k = 0; k < demoTrace().size(); ++k) {
    const Line& l = demoTrace()[k];
    // A looping effect played alone still ends where the trace stops it.
    bool stopsOnly = only >= 0 && isEffect(l) && l.words.size() >= 3 && l.words[1] == "stop" &&
                     isEffect(demoTrace()[size_t(only)]) && demoTrace()[size_t(only)].words[1] == l.words[2] &&
                     long(k) > only;
    if (only >= 0 && long(k) != only && !stopsOnly) continue;
    playUntil(l.time);
    const auto& w = l.words;
    if (isMusic(l) && (parts & Music)) {
      if (w[1] == "preload") backend.preloadMusic(w[2], asset(w[2]));
      if (w[1] == "play") backend.playMusic(w[2], asset(w[2]), w.size() > 3 && w[3] == "loop");
      if (w[1] == "pause") backend.pauseMusic();
      if (w[1] == "resume") backend.resumeMusic();
      if (w[1] == "stop") backend.stopMusic();
    } else if (isEffect(l) && (parts & Effects)) {
      if (w.size() >= 3 && w[1] == "stop") {
        backend.stopEffect(loops[w[2]]);
      } else {
        bool loop = w.size() > 2 && w[2] == "loop";
        backend.playEffect(++nextId, w[1], asset(w[1]), loop, 1, 0, 1);
        if (loop) loops[w[1]] = nextId;
      }
    } else if (l.kind == "voice" && (parts & Voices) && (w.size() < 2 || w[1] != "muted")) {
      backend.playVoice(w[0], asset(w[0]));
    }
  }
  // A line played alone needs only its own sound's length after it.
  double last = demoTrace().back().time;
  if (only >= 0)
    for (size_t k = size_t(only); k < demoTrace().size(); ++k)
      if (k == size_t(only) || (isEffect(demoTrace()[k]) && demoTrace()[k].words[1] == "stop")) last = demoTrace()[k].time;
  playUntil(std::min(demoTrace().back().time, last + 6) + tail);
  return mix;
}

const std::vector<float>& fullMix() {
  static std::vector<float> mix = render(All);
  return mix;
}

}  // namespace

TEST(DemoSound, TheTraceHasTheTuneEffectsAndVoices) {
  int music = 0, effects = 0, voices = 0;
  for (const Line& l : demoTrace()) music += isMusic(l), effects += isEffect(l), voices += l.kind == "voice";
  EXPECT_GE(music, 2);
  EXPECT_GT(effects, 50);
  EXPECT_GT(voices, 5);
}

TEST(DemoSound, TheMixIsWrittenAndNothingClips) {
  const auto& mix = fullMix();
  ASSERT_FALSE(mix.empty());
  double peak = 0, sum = 0;
  for (float v : mix) peak = std::max(peak, double(std::abs(v))), sum += double(v) * v;
  const double rms = std::sqrt(sum / double(mix.size()));
  std::filesystem::create_directories(GLACETTE_SOUND_OUT);
  const std::string wav = std::string(GLACETTE_SOUND_OUT) + "/demo.wav";
  ASSERT_TRUE(writeWav(wav, mix, kRate));
  std::printf("demo.wav: %.2f s at %d Hz, peak %.3f (%.1f dBFS), RMS %.3f (%.1f dBFS)\n",
              double(mix.size() / 2) / kRate, kRate, peak, 20 * std::log10(peak), rms, 20 * std::log10(rms));
  // The mixer clamps at full scale, so a sum that clipped shows as samples at it.
  EXPECT_LT(peak, 0.999) << "the loudest moment of the demo reaches full scale";
  EXPECT_GT(rms, 0.01) << "the demo is not silent";
}

// Each effect and line played alone, on the same bursts: where it starts is
// its first sound, exactly. The effects played alone add up to the effects of
// the whole mix, so each one starts there at the same frame.
struct Onset {
  long line;
  std::string name;
  long frame;    // the line's frame on the device's clock
  long heard;    // where the device first plays it
  long frames;   // how long it plays
  std::vector<float> alone;
};

const std::vector<Onset>& onsets() {
  static std::vector<Onset> all = [] {
    std::vector<Onset> out;
    for (size_t k = 0; k < demoTrace().size(); ++k) {
      const Line& l = demoTrace()[k];
      std::string name;
      if (isEffect(l) && l.words.size() >= 2 && l.words[1] != "stop") name = l.words[1];
      if (l.kind == "voice") name = l.words[0];
      if (name.empty()) continue;
      Onset o{long(k), name, std::lround(l.time * kRate), -1, 0, render(isEffect(l) ? Effects : Voices, long(k))};
      engine::Sound s = forMixer(asset(name), kRate, false);
      o.frames = long(s.frames());
      long lead = 0;
      while (size_t(lead) < s.frames() && s.samples[size_t(lead) * size_t(s.channels)] == 0) ++lead;
      for (size_t i = 0; i < o.alone.size(); i += 2)
        if (o.alone[i] != 0) {
          o.heard = long(i / 2) - lead;
          break;
        }
      out.push_back(std::move(o));
    }
    return out;
  }();
  return all;
}

// The frame's time is when the game asked; the sound is heard from the next
// burst the device pulls, so it is late by less than one burst (4 ms).
TEST(DemoSound, EveryEffectAndVoiceStartsWithinTenMillisecondsOfItsFrame) {
  double worst = 0, total = 0;
  std::string worstLine;
  for (const Onset& o : onsets()) {
    double error = double(o.heard - o.frame) / kRate;
    total += std::abs(error);
    if (std::abs(error) >= std::abs(worst)) worst = error, worstLine = o.name;
    EXPECT_TRUE(o.heard >= 0 && std::abs(error) <= 0.010)
        << o.name << " at " << double(o.frame) / kRate << " s starts " << error * 1000 << " ms off";
  }
  std::printf("%zu effects and voices: onset error mean %.2f ms, worst %.2f ms (%s)\n", onsets().size(),
              1000 * total / double(onsets().size()), 1000 * worst, worstLine.c_str());
  EXPECT_GT(onsets().size(), 50u);

  // The whole mix less the tune and the voices is every effect played alone, added up.
  const auto& mix = fullMix();
  std::vector<float> rest = render(Music | Voices);
  ASSERT_EQ(rest.size(), mix.size());
  for (const Onset& o : onsets())
    if (isEffect(demoTrace()[size_t(o.line)]))
      for (size_t i = 0; i < std::min(rest.size(), o.alone.size()); ++i) rest[i] += o.alone[i];
  double worstDifference = 0;
  for (size_t i = 0; i < mix.size(); ++i) worstDifference = std::max(worstDifference, double(std::abs(mix[i] - rest[i])));
  EXPECT_LT(worstDifference, 1e-4) << "an effect of the whole mix is not where it is when played alone";
}

// The tune alone, played well past two rounds: every round is the same samples
// as the first, at the length the reference decoder gives the loop.
TEST(DemoSound, TheTuneLoopsSampleExactAndItsJoinDoesNotClick) {
  std::vector<float> tune = render(Music);
  const long loop44 = static_cast<long>(mpg123(asset("mainbg.mp3")).size() / 2);
  ASSERT_GT(loop44, 44100);
  const long loop = std::lround(double(loop44) * kRate / 44100);
  const long frames = static_cast<long>(tune.size() / 2);
  ASSERT_GT(frames, 2 * loop + 100);
  double worstRepeat = 0;
  for (long i = 0; i < frames - loop; ++i)
    for (int c = 0; c < 2; ++c)
      worstRepeat = std::max(worstRepeat, double(std::abs(tune[size_t(2 * (i + loop) + c)] - tune[size_t(2 * i + c)])));
  EXPECT_EQ(worstRepeat, 0.0) << "a round differs from the one before it by " << worstRepeat;

  // A click is a spike of the second difference; at the join it stays inside the tune's own range.
  std::vector<double> second;
  for (long i = 1; i + 1 < loop; ++i)
    second.push_back(std::abs(tune[size_t(2 * (i + 1))] - 2 * tune[size_t(2 * i)] + tune[size_t(2 * (i - 1))]));
  std::vector<double> sorted = second;
  std::nth_element(sorted.begin(), sorted.begin() + long(sorted.size() * 999 / 1000), sorted.end());
  const double p999 = sorted[sorted.size() * 999 / 1000];
  double join = 0, jump = 0;
  for (long i = loop - 2; i <= loop + 1; ++i) {
    join = std::max(join, double(std::abs(tune[size_t(2 * (i + 1))] - 2 * tune[size_t(2 * i)] + tune[size_t(2 * (i - 1))])));
    jump = std::max(jump, double(std::abs(tune[size_t(2 * (i + 1))] - tune[size_t(2 * i)])));
  }
  std::printf("tune: a round of %ld frames at %d Hz (%ld at 44.1 kHz); rounds differ by %g; join: step %.4f, "
              "second difference %.4f against the tune's 99.9th percentile %.4f\n",
              loop, kRate, loop44, worstRepeat, jump, join, p999);
  EXPECT_LE(join, p999) << "the join stands out of the tune";
}

// Under each line the tune steps down to the desktop's ducked volume and back,
// once per step of 1024 frames at 44.1 kHz, as SDL_mixer's volume moves. The
// tune's level is read from the mix: the mix less the lines (found where they
// start) against the tune alone, for each step.
TEST(DemoSound, TheVoiceDucksTheTuneAsOnTheDesktop) {
  std::vector<float> tune = render(Music);
  std::vector<float> withVoices = render(Music | Voices);
  ASSERT_EQ(tune.size(), withVoices.size());
  const long frames = static_cast<long>(tune.size() / 2);
  const long step = std::lround(double(engine::ducking::kStepFrames) * kRate / engine::ducking::kStepRate);

  // Where each line sounds, and the mix with the lines taken out.
  // Where each line sounds; the lines alone, subtracted from the mix, leave the tune as it was ducked.
  std::vector<std::pair<long, long>> spoken;
  std::vector<const Onset*> lines;
  for (const Onset& o : onsets())
    if (demoTrace()[size_t(o.line)].kind == "voice") lines.push_back(&o);
  for (size_t n = 0; n < lines.size(); ++n) {
    // A new line replaces the one before: that one is heard only until it starts.
    long end = lines[n]->heard + lines[n]->frames;
    if (n + 1 < lines.size()) end = std::min(end, lines[n + 1]->heard);
    spoken.emplace_back(lines[n]->heard, end);
  }
  std::vector<float> rest = withVoices;
  const std::vector<float> voices = render(Voices);
  ASSERT_EQ(voices.size(), rest.size());
  for (size_t i = 0; i < rest.size(); ++i) rest[i] -= voices[i];
  ASSERT_GT(spoken.size(), 5u);

  // The desktop's rule: after each step the volume moves 16 (of 128) towards
  // 40 while a line sounds, towards 128 otherwise.
  // At a step at frame b: a line asked for before it and not yet ended.
  auto speaking = [&](long b) {
    for (auto [from, to] : spoken)
      if (from < b && b < to) return true;
    return false;
  };
  int volume = engine::ducking::kFull, checked = 0, wrong = 0;
  double worst = 0;
  for (long b = 0; b + step <= frames; b += step) {
    double dot = 0, energy = 0;
    for (long i = 2 * b; i < 2 * (b + step); ++i) dot += double(rest[size_t(i)]) * tune[size_t(i)], energy += double(tune[size_t(i)]) * tune[size_t(i)];
    if (energy > 1e-3) {
      double level = dot / energy, expected = double(volume) / engine::ducking::kFull;
      ++checked;
      worst = std::max(worst, std::abs(level - expected));
      if (std::abs(level - expected) > 0.01 && ++wrong <= 5)
        ADD_FAILURE() << "the tune at " << double(b) / kRate << " s is at " << level << ", the desktop's " << expected;
    }
    int target = speaking(b + step) ? engine::ducking::kDucked : engine::ducking::kFull;
    volume = volume < target ? std::min(target, volume + engine::ducking::kStep) : std::max(target, volume - engine::ducking::kStep);
  }
  std::printf("duck: %zu lines, %d steps of %ld frames checked, worst level error %.4f\n", spoken.size(), checked, step,
              worst);
  EXPECT_GT(checked, 1000);
}
