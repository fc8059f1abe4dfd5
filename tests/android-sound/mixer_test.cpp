// The software mixer on made-up sounds, where every sample's value is known:
// channels by id, SDL_mixer's panning and volume, effects held still and going
// on, cuts that fade instead of clicking, and the queue's limit.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/SoftMixer.h"

using engine::Sound;
using engine::SoftMixer;

namespace {

constexpr int kRate = 48000;

// `frames` frames of one value, mono; a ramp counts up from 1 so positions can be read back.
Sound constant(size_t frames, int16_t value) {
  Sound s;
  s.channels = 1;
  s.samples.assign(frames, value);
  return s;
}
Sound ramp(size_t frames) {
  Sound s;
  s.channels = 1;
  for (size_t i = 0; i < frames; ++i) s.samples.push_back(static_cast<int16_t>(i + 1));
  return s;
}

std::vector<float> play(SoftMixer& m, int frames) {
  std::vector<float> out(size_t(2 * frames));
  m.render(out.data(), frames);
  return out;
}

}  // namespace

TEST(SoftMixer, EffectsAnswerToTheirIdsAndTheThirtySecondFindsNoChannel) {
  SoftMixer m(kRate);
  Sound one = constant(kRate, 100);
  for (unsigned id = 1; id <= SoftMixer::kEffectChannels + 1; ++id) m.playEffect(id, &one, true, 0, 1);
  auto level = [&] { return std::lround(play(m, 1)[0] * 32768 / 100); };
  EXPECT_EQ(level(), SoftMixer::kEffectChannels) << "the 32nd effect is not heard, as on the desktop";
  m.stopEffect(SoftMixer::kEffectChannels + 1);
  m.stopEffect(3);
  play(m, kRate / 100);  // past the fade
  EXPECT_EQ(level(), SoftMixer::kEffectChannels - 1) << "stopping an id stops that one only; a dropped id, none";
  m.stopAllEffects();
  play(m, kRate / 100);
  EXPECT_EQ(level(), 0);
}

TEST(SoftMixer, PanAndGainAsSdlMixerSetsThem) {
  struct Case {
    float pan, gain, left, right;
  };
  // SDL_mixer's sides are whole 255ths; its volume whole 128ths.
  const Case cases[] = {
      {0, 1, 1, 1}, {-1, 1, 1, 0}, {1, 1, 0, 1}, {0.5f, 1, 128 / 255.f, 1}, {0, 0.5f, 0.5f, 0.5f},
      {-3, 2, 1, 0},  // out of range: clamped
  };
  for (const Case& c : cases) {
    SoftMixer m(kRate);
    Sound s = constant(100, 16384);
    m.playEffect(1, &s, false, c.pan, c.gain);
    auto out = play(m, 1);
    EXPECT_NEAR(out[0], 0.5f * c.left, 1e-4) << c.pan << " " << c.gain;
    EXPECT_NEAR(out[1], 0.5f * c.right, 1e-4) << c.pan << " " << c.gain;
  }
}

// Held, nothing moves on; resumed, each sound goes on with its next sample.
TEST(SoftMixer, PausedEffectsAndTheVoiceGoOnWithTheirNextSample) {
  SoftMixer m(kRate);
  Sound a = ramp(1000), v = ramp(1000);
  m.playEffect(1, &a, false, 1, 1);  // right only
  m.playVoice(&v);
  play(m, 10);
  m.pauseEffects();
  auto held = play(m, 50);
  EXPECT_TRUE(std::all_of(held.begin(), held.end(), [](float x) { return x == 0; }));
  m.resumeEffects();
  auto out = play(m, 1);
  EXPECT_FLOAT_EQ(out[0], 11 / 32768.f) << "the voice's 11th sample";
  EXPECT_FLOAT_EQ(out[1], 22 / 32768.f) << "the voice's and the effect's";
}

// A line replaced by the next, a loop stopped: the sound fades over 5 ms, no
// step of the output larger than the fade's.
TEST(SoftMixer, ACutSoundFadesInsteadOfClicking) {
  struct Case {
    const char* what;
    bool loop;  // the sound cut is a looping effect, not a line
    void (*cut)(SoftMixer&, const Sound*);
  };
  const Case cases[] = {
      {"a new line", false, [](SoftMixer& m, const Sound* quiet) { m.playVoice(quiet); }},
      {"the line stopped", false, [](SoftMixer& m, const Sound*) { m.stopVoice(); }},
      {"a loop stopped", true, [](SoftMixer& m, const Sound*) { m.stopEffect(7); }},
      {"everything stopped", false, [](SoftMixer& m, const Sound*) { m.stopAllEffects(); }},
  };
  for (const Case& c : cases) {
    SoftMixer m(kRate);
    Sound loud = constant(kRate, 16384), quiet = constant(kRate, 0);
    if (c.loop)
      m.playEffect(7, &loud, true, 0, 1);
    else
      m.playVoice(&loud);
    play(m, 100);
    c.cut(m, &quiet);
    auto out = play(m, kRate / 100);
    float step = 0.5f - out[0];
    for (size_t i = 2; i < out.size(); i += 2) step = std::max(step, out[i - 2] - out[i]);
    EXPECT_LE(step, 0.5f / (kRate / 200) * 1.01f) << c.what;
    EXPECT_EQ(out[out.size() - 2], 0) << c.what << ": silent after the fade";
  }
}

// The device has stopped asking for a long while: the queue is full, and says so.
TEST(SoftMixer, AFullQueueRefusesAndTakesAgainOnceTheDeviceAsks) {
  SoftMixer m(kRate);
  Sound s = constant(10, 1);
  int taken = 0;
  while (m.playEffect(1, &s, false, 0, 1) && taken < 100000) ++taken;
  EXPECT_GT(taken, 100);
  EXPECT_LT(taken, 100000);
  play(m, 1);
  EXPECT_TRUE(m.stopAllEffects());
}
