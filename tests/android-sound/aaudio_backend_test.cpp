// The AAudio backend against the stand-in device: the stream it asks for, the
// tune sample for sample as the reference decoder gives it, the stream reopened
// when the device goes, the sound held while the app is away or a call has the
// focus, and a data callback that never allocates or locks.
#include <dlfcn.h>
#include <pthread.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "SoundSupport.h"
#include "StandInAAudio.h"
#include "engine/audio/AAudioBackend.h"
#include "engine/system/Log.h"

using namespace sound_test;
using engine::AAudioBackend;

// Every allocation and lock made inside a data callback is counted. GCC takes
// the replaced pair below for a mismatch where it inlines gtest's `new`.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<int> gCallbackAllocations{0};
std::atomic<int> gCallbackLocks{0};
}  // namespace

void* operator new(size_t size) {
  if (standin_aaudio::insideCallback()) ++gCallbackAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

extern "C" int pthread_mutex_lock(pthread_mutex_t* m) {
  using Lock = int (*)(pthread_mutex_t*);
  static Lock real = reinterpret_cast<Lock>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
  if (standin_aaudio::insideCallback()) ++gCallbackLocks;
  return real(m);
}

namespace {

class AAudio : public ::testing::Test {
 protected:
  void SetUp() override {
    AAudioBackend::hold(AAudioBackend::Hold::Background, false);
    AAudioBackend::hold(AAudioBackend::Hold::Focus, false);
    engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
  }
  void TearDown() override {
    AAudioBackend::hold(AAudioBackend::Hold::Background, false);
    AAudioBackend::hold(AAudioBackend::Hold::Focus, false);
    engine::setLogSink(nullptr);
  }
  std::vector<std::string> logLines;
};

// The tune's left channel from `mix`, against the reference decode from frame `from` of the loop on.
double worstAgainstReference(const std::vector<float>& mix, const std::vector<float>& reference, size_t from) {
  const size_t loop = reference.size() / 2;
  double worst = 0;
  for (size_t i = 0; i < mix.size() / 2; ++i)
    for (size_t c = 0; c < 2; ++c)
      worst = std::max(worst, double(std::abs(mix[2 * i + c] - reference[2 * ((from + i) % loop) + c])));
  return worst;
}

}  // namespace

TEST_F(AAudio, AsksForALowLatencyStereoStreamOfTwoBurstsAtTheDevicesRate) {
  standin_aaudio::reset({44100, 96});
  {
    AAudioBackend backend;
    EXPECT_EQ(standin_aaudio::streamsOpened(), 0) << "no device is opened before the first sound";
    backend.preloadEffect("Button_Click.mp3", asset("Button_Click.mp3"));
    ASSERT_EQ(standin_aaudio::streamsOpen(), 1);
    EXPECT_EQ(standin_aaudio::rate(), 44100);
    EXPECT_EQ(standin_aaudio::channels(), 2);
    EXPECT_EQ(standin_aaudio::format(), AAUDIO_FORMAT_PCM_FLOAT);
    EXPECT_EQ(standin_aaudio::performanceMode(), AAUDIO_PERFORMANCE_MODE_LOW_LATENCY);
    EXPECT_EQ(standin_aaudio::bufferSize(), 2 * 96);
    EXPECT_TRUE(waitForState(AAUDIO_STREAM_STATE_STARTED));
  }
  EXPECT_EQ(standin_aaudio::streamsOpen(), 0) << "the backend closes its stream when it goes";
}

// At the file's own rate nothing is resampled: the mix is the decoded tune, and
// it goes on round after round as the reference decoder's gapless decode.
TEST_F(AAudio, TheTuneIsTheReferenceDecodeSampleForSampleRoundAfterRound) {
  const std::vector<float> reference = mpg123(asset("mainbg.mp3"));
  ASSERT_GT(reference.size(), 88200u);
  standin_aaudio::reset({44100, 441});
  AAudioBackend backend;
  backend.playMusic("mainbg.mp3", asset("mainbg.mp3"), true);
  ASSERT_TRUE(waitForState(AAUDIO_STREAM_STATE_STARTED));
  std::vector<float> mix;
  standin_aaudio::play(reference.size() / 2 * 2 + 44100, mix);  // two rounds and a second
  ASSERT_EQ(mix.size(), reference.size() * 2 + 88200);
  // 16-bit samples against mpg123's floats: at most a rounding step apart, at every join too.
  EXPECT_LT(worstAgainstReference(mix, reference, 0), 1.5 / 32768);
}

TEST_F(AAudio, AnUnpluggedDeviceIsReplacedAtTheSameRateAndTheTuneGoesOn) {
  const std::vector<float> reference = mpg123(asset("mainbg.mp3"));
  standin_aaudio::reset({44100, 441});
  AAudioBackend backend;
  backend.playMusic("mainbg.mp3", asset("mainbg.mp3"), true);
  ASSERT_TRUE(waitForState(AAUDIO_STREAM_STATE_STARTED));
  std::vector<float> mix;
  standin_aaudio::play(44100, mix);

  // The headphones come out; the speaker's device runs at another rate when asked for none.
  standin_aaudio::Device speaker{48000, 192};
  standin_aaudio::reset(speaker);
  standin_aaudio::unplug();
  for (int i = 0; i < 2000 && !(standin_aaudio::streamsOpened() == 2 && standin_aaudio::state() == AAUDIO_STREAM_STATE_STARTED); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(standin_aaudio::streamsOpened(), 2) << "a new stream is opened";
  EXPECT_EQ(standin_aaudio::streamsOpen(), 1) << "and the old one closed";
  EXPECT_EQ(standin_aaudio::state(), AAUDIO_STREAM_STATE_STARTED);
  EXPECT_EQ(standin_aaudio::rate(), 44100) << "at the rate the sounds were made for";
  standin_aaudio::play(44100, mix);
  EXPECT_EQ(mix.size(), 4 * 44100u);
  EXPECT_LT(worstAgainstReference(mix, reference, 0), 1.5 / 32768) << "the tune goes on where it was";
}

// A call takes the focus, the app goes to the background: the device stops
// asking, and the sound goes on where it stood once nothing holds it.
TEST_F(AAudio, HeldTheStreamPausesAndTheSoundGoesOnWhereItStood) {
  const std::vector<float> reference = mpg123(asset("mainbg.mp3"));
  standin_aaudio::reset({44100, 441});
  AAudioBackend backend;
  backend.playMusic("mainbg.mp3", asset("mainbg.mp3"), true);
  ASSERT_TRUE(waitForState(AAUDIO_STREAM_STATE_STARTED));
  std::vector<float> mix;
  standin_aaudio::play(4410, mix);

  using H = AAudioBackend::Hold;
  struct Step {
    H why;
    bool held;
    aaudio_stream_state_t then;
  };
  const Step steps[] = {
      {H::Focus, true, AAUDIO_STREAM_STATE_PAUSED},       // a call rings
      {H::Background, true, AAUDIO_STREAM_STATE_PAUSED},  // the player leaves the app meanwhile
      {H::Focus, false, AAUDIO_STREAM_STATE_PAUSED},      // the call ends: still away
      {H::Background, false, AAUDIO_STREAM_STATE_STARTED},
  };
  for (const Step& s : steps) {
    AAudioBackend::hold(s.why, s.held);
    EXPECT_TRUE(waitForState(s.then)) << "hold " << int(s.why) << " " << s.held;
    if (s.then == AAUDIO_STREAM_STATE_PAUSED) {
      EXPECT_EQ(standin_aaudio::play(4410, mix), 0u);
      // A click asked for while a call has the sound would be heard only after it, out of its moment.
      if (s.why == H::Focus && s.held) {
        EXPECT_FALSE(backend.playEffect(1, "Button_Click.mp3", asset("Button_Click.mp3"), false, 1, 0, 1));
      }
    }
  }
  standin_aaudio::play(4410, mix);
  EXPECT_LT(worstAgainstReference(mix, reference, 0), 1.5 / 32768) << "the tune alone, without a gap or the click";
}

TEST_F(AAudio, WithoutADeviceItLogsOnceAndActsSilent) {
  standin_aaudio::reset({48000, 192, AAUDIO_FORMAT_PCM_FLOAT, true});
  AAudioBackend backend;
  backend.playMusic("mainbg.mp3", asset("mainbg.mp3"), true);
  backend.playEffect(1, "Button_Click.mp3", asset("Button_Click.mp3"), false, 1, 0, 1);
  backend.pauseMusic();
  EXPECT_FALSE(backend.isMusicPlaying());
  backend.resumeMusic();
  EXPECT_TRUE(backend.isMusicPlaying());
  EXPECT_EQ(backend.recordedCalls().size(), 4u) << "the silent backend's record, as on the desktop";
  int said = 0;
  for (const std::string& l : logLines) said += l.find("no sound device") != std::string::npos;
  EXPECT_EQ(said, 1);
}

// A busy moment: the tune, a line and every effect channel at once, on a float
// and a 16-bit device. The callback only adds up samples.
TEST_F(AAudio, TheDataCallbackNeitherAllocatesNorLocks) {
  for (aaudio_format_t format : {AAUDIO_FORMAT_PCM_FLOAT, AAUDIO_FORMAT_PCM_I16}) {
    standin_aaudio::reset({48000, 192, format});
    AAudioBackend backend;
    backend.playMusic("mainbg.mp3", asset("mainbg.mp3"), true);
    ASSERT_TRUE(waitForState(AAUDIO_STREAM_STATE_STARTED));
    std::vector<float> mix;
    mix.reserve(48000 * 2 * 2);
    gCallbackAllocations = gCallbackLocks = 0;
    backend.playVoice("voice/tap_to_eat.mp3", asset("voice/tap_to_eat.mp3"));
    for (unsigned id = 1; id <= 40; ++id)
      backend.playEffect(id, "sfx/tick.mp3", asset("sfx/tick.mp3"), id % 2 == 0, 1, id % 3 - 1.f, 0.5f);
    standin_aaudio::play(24000, mix);
    backend.stopAllEffects();
    backend.pauseAllEffects();
    backend.resumeAllEffects();
    standin_aaudio::play(24000, mix);
    EXPECT_EQ(gCallbackAllocations.load(), 0) << format;
    EXPECT_EQ(gCallbackLocks.load(), 0) << format;
    double peak = 0;
    for (float v : mix) peak = std::max(peak, double(std::abs(v)));
    EXPECT_GT(peak, 0.05) << "it did mix";
  }
}
