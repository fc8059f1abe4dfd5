/*
 * Checks the audio engine on its silent backend and on the SDL mixer, and the reading of an mp3's
 * length from its bytes. The engine tests make calls and then compare three outputs: the backend's
 * record of calls, the trace, and the log of problems. The audio engine, the file settings and the
 * SDL driver variable are shared by the whole process, so the fixture sets them up and puts the
 * backend and the variable back. A test that wants the mixer must choose its driver before its
 * first sound call. The length tests build their streams by hand, so the expected seconds follow
 * from counted samples.
 */
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SoundLength.h"
#include "engine/system/Files.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

using Calls = std::vector<std::string>;

// Starts a test on the silent backend, with the real assets to name and a temporary folder for
// files the tests write. Tests compare the whole record without clearing it first, so each relies
// on starting with an empty one.
class Audio : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Files::get().setAssetRoot(GLACETTE_ASSET_DIR);
    Files::get().setWritableFolder((std::filesystem::temp_directory_path() / "glacette-audio-test").string());
    AudioEngine::useBackend(Backend::Silent);
  }
  // Leaves the mixer before the driver name is put back, so neither the backend nor a test driver
  // reaches the next test. The base fixture goes last, the reverse of SetUp.
  void TearDown() override {
    AudioEngine::useBackend(Backend::Silent);
    if (savedDriver)
      setenv("SDL_AUDIODRIVER", savedDriver->c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
    EngineTest::TearDown();
  }
  // SDL reads the driver name when the mixer opens the device, at its first call.
  void useMixerWithDriver(const char* driver) {
    // Copied into a string because setenv may invalidate the pointer getenv returned. Call this
    // once in a test: a second call would save the test's own driver as the one to restore.
    if (const char* d = std::getenv("SDL_AUDIODRIVER")) savedDriver = d;
    setenv("SDL_AUDIODRIVER", driver, 1);
    AudioEngine::useBackend(Backend::Mixer);
  }
  // Cuts a trace line down to what follows " sound ", which is 7 characters long, so a line ending
  // in " sound music pause" gives "music pause". Lines without the word are dropped and the order
  // is kept.
  std::vector<std::string> soundTrace() const {
    std::vector<std::string> out;
    for (const auto& l : traceLines)
      if (auto at = l.find(" sound "); at != std::string::npos) out.push_back(l.substr(at + 7));
    return out;
  }
  // A file that exists but holds no sound, where the game may name it by full path.
  std::string garbageFile() const {
    std::string path = Files::get().writablePath() + "noise.mp3";
    // The unnamed stream closes at the end of this statement, so the bytes are in the file before
    // its path is handed out.
    std::ofstream(path, std::ios::binary) << "ID3 this is not an mpeg stream \x01\x02\x03\xff\xfb";
    return path;
  }
  // Empty when the variable was not set before, in which case TearDown removes it instead of
  // restoring a value.
  std::optional<std::string> savedDriver;
};

TEST_F(Audio, MusicCallsAreRecordedAndTracedInOrder) {
  AudioEngine& a = AudioEngine::get();
  a.pauseBackgroundMusic();  // nothing plays yet: harmless
  EXPECT_FALSE(a.isBackgroundMusicPlaying());
  a.resumeBackgroundMusic();
  EXPECT_FALSE(a.isBackgroundMusicPlaying()) << "resume without a paused tune starts nothing";

  a.preloadBackgroundMusic("mainbg.mp3");
  a.playBackgroundMusic("mainbg.mp3", true);
  EXPECT_TRUE(a.isBackgroundMusicPlaying());
  a.pauseBackgroundMusic();
  EXPECT_FALSE(a.isBackgroundMusicPlaying());
  // A second pause is recorded like the first, as the record keeps requests and not changes of
  // state. Pauses do not nest: the single resume below starts the tune again.
  a.pauseBackgroundMusic();
  a.resumeBackgroundMusic();
  EXPECT_TRUE(a.isBackgroundMusicPlaying());
  a.stopBackgroundMusic();
  EXPECT_FALSE(a.isBackgroundMusicPlaying());

  Calls expected = {"music pause",
                    "music resume",
                    "music preload mainbg.mp3",
                    "music play mainbg.mp3 loop",
                    "music pause",
                    "music pause",
                    "music resume",
                    "music stop"};
  EXPECT_EQ(a.recordedCalls(), expected);
  EXPECT_EQ(soundTrace(), expected);
  EXPECT_TRUE(logLines.empty());

  // Without this the list would still begin with the eight calls above. A tune played once carries
  // no "loop" in its entry.
  a.clearRecordedCalls();
  a.playBackgroundMusic("mainbg.mp3", false);
  EXPECT_EQ(a.recordedCalls(), Calls{"music play mainbg.mp3"});
}

TEST_F(Audio, EffectsAreRecordedWithTheirSettingsAndTraced) {
  AudioEngine& a = AudioEngine::get();
  a.preloadEffect("Button_Click.mp3");
  unsigned first = a.playEffect("Button_Click.mp3");
  unsigned second = a.playEffect("Button_Click.mp3", true, 1.5f, -1, 0.25f);
  a.stopAllEffects();
  EXPECT_NE(first, 0u);
  EXPECT_NE(second, 0u);
  EXPECT_NE(first, second);
  // The record names pitch, pan and gain for the second play and leaves them out for the first,
  // which used the defaults. The trace is coarser: it keeps the loop flag but neither the settings
  // nor the preload.
  EXPECT_EQ(a.recordedCalls(),
            (Calls{"effect preload Button_Click.mp3", "effect play Button_Click.mp3",
                   "effect play Button_Click.mp3 loop pitch 1.5 pan -1 gain 0.25", "effect stop all"}));
  EXPECT_EQ(soundTrace(), (Calls{"effect Button_Click.mp3", "effect Button_Click.mp3 loop"}))
      << "stopping everything at once is not traced";
}

TEST_F(Audio, ALoopStopsByItsIdAndOnlyOnce) {
  AudioEngine& a = AudioEngine::get();
  unsigned loop = a.playEffect("Button_Click.mp3", true);
  unsigned once = a.playEffect("Button_Click.mp3");
  a.stopEffect(loop);
  a.stopEffect(loop);  // already stopped: the backend hears it, the trace does not
  a.stopEffect(0);     // "nothing started": ignored
  a.stopEffect(once);
  // The first stop finds the loop and is recorded by file name. The second stop of it, and the
  // stop of the effect that does not loop, are recorded by bare id and stay out of the trace; id 0
  // leaves no entry at all.
  EXPECT_EQ(a.recordedCalls(),
            (Calls{"effect play Button_Click.mp3 loop", "effect play Button_Click.mp3", "effect stop Button_Click.mp3",
                   "effect stop " + std::to_string(loop), "effect stop " + std::to_string(once)}));
  EXPECT_EQ(soundTrace(),
            (Calls{"effect Button_Click.mp3 loop", "effect Button_Click.mp3", "effect stop Button_Click.mp3"}));
}

TEST_F(Audio, VoicesAreTracedAndMutedVoicesAreNotPlayed) {
  AudioEngine& a = AudioEngine::get();
  a.playVoice("Button_Click.mp3");
  a.setVoiceMuted(true);
  a.playVoice("Button_Click.mp3");
  a.playEffect("Button_Click.mp3");
  a.setVoiceMuted(false);
  a.stopVoice();
  // The muted line is missing from the record because it never reached the backend, though the
  // trace below still notes it as muted.
  EXPECT_EQ(a.recordedCalls(), (Calls{"voice play Button_Click.mp3", "effect play Button_Click.mp3", "voice stop"}))
      << "muting the voice leaves the effects";
  EXPECT_TRUE(traced("voice Button_Click.mp3"));
  EXPECT_TRUE(traced("voice Button_Click.mp3 muted"));
}

// Every call that names a missing or unreadable sound: silence, no crash, and a log line.
void callEverythingWith(const std::string& file) {
  // Five of these calls name the file: two preloads and three plays. Pause and resume name none,
  // so a file complained about at every call gives 5 log lines, the count the callers expect.
  AudioEngine& a = AudioEngine::get();
  a.preloadBackgroundMusic(file);
  a.playBackgroundMusic(file, true);
  EXPECT_FALSE(a.isBackgroundMusicPlaying()) << file;
  a.pauseBackgroundMusic();
  a.resumeBackgroundMusic();
  EXPECT_FALSE(a.isBackgroundMusicPlaying()) << file;
  a.preloadEffect(file);
  EXPECT_EQ(a.playEffect(file), 0u) << file;
  a.playVoice(file);
}

TEST_F(Audio, MissingSoundsAreLoggedAndSilentOnTheSilentBackend) {
  // A missing sound is named once however often it is asked for; a refused name at every call.
  const std::pair<std::string, size_t> cases[] = {{"no_such_tune.mp3", 1}, {"fonts", 1}, {"../outside.mp3", 5}};
  for (const auto& [file, lines] : cases) {
    // Two rounds for a file. A missing sound logs 1 line in the first and 0 in the second, since
    // it has been named already; a refused name logs 5 in both.
    for (size_t expected : {lines, lines == 1 ? size_t{0} : lines}) {
      logLines.clear();
      callEverythingWith(file);
      EXPECT_EQ(logLines.size(), expected) << file;
    }
  }
  // The front entry comes from the first call of the first case, so a missing file does not keep a
  // call out of the record.
  EXPECT_NE(AudioEngine::get().recordedCalls().front().find("no_such_tune.mp3"), std::string::npos)
      << "the call is still recorded";
  EXPECT_TRUE(traced("sound effect no_such_tune.mp3"));
}

// SDL's dummy driver needs no sound hardware, so the mixer's real path of opening, decoding and
// playing can run on any machine.
TEST_F(Audio, TheMixerPlaysIntoTheDummyDriver) {
  useMixerWithDriver("dummy");
  AudioEngine& a = AudioEngine::get();
  EXPECT_FALSE(a.isBackgroundMusicPlaying()) << "nothing opened, nothing plays";
  a.pauseBackgroundMusic();
  a.preloadBackgroundMusic("mainbg.mp3");
  a.playBackgroundMusic("mainbg.mp3", true);
  // Ends the test at once if opening or loading failed, as the rest needs a working mixer. The
  // message is built only on failure, when there is a line for front() to return.
  ASSERT_TRUE(logLines.empty()) << logLines.front();
  EXPECT_TRUE(a.isBackgroundMusicPlaying());
  a.pauseBackgroundMusic();
  EXPECT_FALSE(a.isBackgroundMusicPlaying());
  a.resumeBackgroundMusic();
  EXPECT_TRUE(a.isBackgroundMusicPlaying());

  a.preloadEffect("Button_Click.mp3");
  EXPECT_NE(a.playEffect("Button_Click.mp3", false, 1, 0.5f, 0.5f), 0u);
  unsigned loop = a.playEffect("Button_Click.mp3", true);
  EXPECT_NE(loop, 0u);
  a.pauseAllEffects();
  a.resumeAllEffects();
  a.stopEffect(loop);
  a.playVoice("Button_Click.mp3");
  a.playVoice("Button_Click.mp3");  // takes over the line being spoken
  a.stopVoice();
  a.stopAllEffects();

  a.stopBackgroundMusic();
  EXPECT_FALSE(a.isBackgroundMusicPlaying());
  a.playBackgroundMusic("mainbg.mp3", false);
  EXPECT_TRUE(a.isBackgroundMusicPlaying());
  EXPECT_TRUE(a.recordedCalls().empty()) << "a working mixer keeps no record";
  EXPECT_TRUE(traced("sound music play mainbg.mp3 loop"));
  EXPECT_TRUE(traced("sound effect Button_Click.mp3"));

  // A play that fails still stops the tune before it, as one that works would.
  for (auto [file, lines] : {std::pair{std::string("no_such_tune.mp3"), 1u}, std::pair{garbageFile(), 5u}}) {
    logLines.clear();
    // The tune started above has not been stopped, so in the first round the helper's check that
    // nothing plays also shows that a failed play ended it.
    callEverythingWith(file);
    EXPECT_EQ(logLines.size(), lines) << file << ": a missing file once, an unreadable one at every call";
  }
}

// The dummy driver plays in real time, so the duck and the line's end come by themselves.
TEST_F(Audio, TheMusicDucksWhileAVoicePlaysAndComesBackAfter) {
  useMixerWithDriver("dummy");
  AudioEngine& a = AudioEngine::get();
  a.playBackgroundMusic("mainbg.mp3", true);
  // Passing -1 to Mix_VolumeMusic reads the volume without changing it. The wait for the return
  // below compares with this full volume.
  ASSERT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);
  // Polls every 10 ms for at most 300 rounds, about 3 s, then asks once more so that the answer at
  // the deadline counts.
  auto waitFor = [](auto done) {
    for (int i = 0; i < 300 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
  };
  std::vector<int> seen;
  a.playVoice("voice/tap_to_eat.mp3");  // a short line, long enough to be heard ducking under
  EXPECT_TRUE(waitFor([&] {
    int v = Mix_VolumeMusic(-1);
    // Notes a volume only when it differs from the last one seen, so the list holds changes and
    // not polls. More than two entries mean that at least one value was seen between full volume
    // and the first below half.
    if (seen.empty() || seen.back() != v) seen.push_back(v);
    return v < MIX_MAX_VOLUME / 2;
  })) << "the music goes down under the voice";
  EXPECT_GT(seen.size(), 2u) << "in steps, not at once";
  EXPECT_TRUE(waitFor([] { return Mix_VolumeMusic(-1) == MIX_MAX_VOLUME; })) << "and comes back when the line ends";

  a.playVoice("Button_Click.mp3");
  a.stopVoice();
  EXPECT_TRUE(waitFor([] { return Mix_VolumeMusic(-1) == MIX_MAX_VOLUME; })) << "and when it is stopped";
}

// SDL knows no driver of this name, so opening the device fails at the first call. From then on
// calls are recorded and music state is kept as on the silent backend, while backend() still
// reports the mixer that was asked for.
TEST_F(Audio, TheMixerWithoutADeviceLogsOnceAndActsSilent) {
  useMixerWithDriver("no-such-sound-driver");
  AudioEngine& a = AudioEngine::get();
  a.preloadBackgroundMusic("mainbg.mp3");
  a.playBackgroundMusic("mainbg.mp3", true);
  a.pauseBackgroundMusic();
  EXPECT_FALSE(a.isBackgroundMusicPlaying());
  a.resumeBackgroundMusic();
  EXPECT_TRUE(a.isBackgroundMusicPlaying());
  EXPECT_NE(a.playEffect("Button_Click.mp3"), 0u);
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_NE(logLines[0].find("no sound device"), std::string::npos) << logLines[0];
  EXPECT_EQ(a.recordedCalls(), (Calls{"music preload mainbg.mp3", "music play mainbg.mp3 loop", "music pause",
                                      "music resume", "effect play Button_Click.mp3"}));
  EXPECT_EQ(a.backend(), Backend::Mixer);

  logLines.clear();
  callEverythingWith("no_such_tune.mp3");
  // The one line is for the missing file; the absent device is not reported again.
  EXPECT_EQ(logLines.size(), 1u);
}

}  // namespace

namespace {

// MPEG 2 Layer III, 40 kbit/s, 22.05 kHz, mono: 576 samples in 130 bytes, as the voices are made.
std::vector<uint8_t> frames(int n) {
  std::vector<uint8_t> out;
  for (int i = 0; i < n; ++i) {
    size_t at = out.size();
    // At 40 kbit/s a frame takes 72 * 40000 / 22050 = 130.6 bytes, cut to 130. The filler contains
    // no 0xFF, so nothing inside a frame's body can pass for the start of another.
    out.resize(at + 130, 0x55);
    out[at] = 0xFF, out[at + 1] = 0xF3, out[at + 2] = 0x50, out[at + 3] = 0xC4;
  }
  return out;
}

// Takes the left side by value, so joining leaves the named pieces unchanged and the cases can use
// them again.
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

// A tag in front has to be skipped by its stated size, because its contents imitate a frame, and
// bytes after the last frame must add nothing.
TEST(SoundLength, CountsTheFramesSamplesLessTagsAndTheEncodersPadding) {
  const double frame = 576.0 / 22050;
  // An ID3v2 tag of 20 bytes whose contents look like a frame's start.
  std::vector<uint8_t> id3 = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 10, 0xFF, 0xF3, 0x50, 0xC4, 1, 2, 3, 4, 5, 6};
  std::vector<uint8_t> trailer(128, 'T');
  // An Info frame: after the header and 9 bytes of side information, no Xing fields, then
  // LAME's tag naming 576 samples of delay and 1000 of padding.
  std::vector<uint8_t> info = frames(1);
  // Offset 13 is 4 bytes of header plus 9 of side information. The 17 bytes are "Info", four zeros
  // and nine characters of LAME's name; memcpy is needed because a string copy would stop at the
  // first zero. LAME's tag thus begins at 21.
  std::memcpy(&info[13], "Info\0\0\0\0LAME3.100", 17);
  // Delay and padding are 12 bits each, packed into three bytes that start 21 bytes into LAME's
  // tag. For 576 and 1000 they come to 36, 3 and 232.
  info[21 + 21] = 576 >> 4, info[21 + 22] = ((576 & 15) << 4) | (1000 >> 8), info[21 + 23] = 1000 & 255;
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    // No value means that no length could be told, which is kept apart from a length of zero.
    std::optional<double> seconds;
  } cases[] = {
      {"plain frames", frames(10), 10 * frame},
      {"a tag before, bytes after", id3 + frames(10) + trailer, 10 * frame},
      {"a cut last frame",
       [] {
         auto f = frames(4);
         // Leaves 490 of 520 bytes: three whole frames and 100 bytes of the fourth, which must not
         // count.
         f.resize(f.size() - 30);
         return f;
       }(),
       3 * frame},
      {"an Info frame with LAME's delay and padding", info + frames(10), (5760.0 - 1576) / 22050},
      {"nothing", {}, std::nullopt},
      {"a tag alone", id3, std::nullopt},
      {"no frame", trailer, std::nullopt},
      {"free bit rate", {0xFF, 0xF3, 0x00, 0xC4, 0, 0, 0, 0}, std::nullopt},
  };
  // The Info frame holds no sound of its own, so ten frames count and not eleven: 5760 samples
  // less 1576 are 4184, about 0.19 s.
  for (const Case& c : cases) {
    std::optional<double> got = mp3Length(c.bytes);
    // Must be an ASSERT: the comparison below reads the expected value, which exists only if both
    // sides agree on having one.
    ASSERT_EQ(got.has_value(), c.seconds.has_value()) << c.what;
    if (got) {
      EXPECT_NEAR(*got, *c.seconds, 1e-9) << c.what;
    }
  }
}

// The tolerance of 0.002 s is far below one frame's 0.026 s, so a single frame miscounted would
// show.
TEST_F(Audio, ASoundsLengthIsReadFromItsFileOnceAndIsNothingForAMissingOne) {
  // sox measures this line at 0.914 s.
  EXPECT_NEAR(AudioEngine::get().soundLength("voice/tap_to_eat.mp3"), 0.914, 0.002);
  // Asked twice on purpose: both calls answer 0, but the missing file may be logged only once.
  EXPECT_EQ(AudioEngine::get().soundLength("voice/no_such_line.mp3"), 0);
  EXPECT_EQ(AudioEngine::get().soundLength("voice/no_such_line.mp3"), 0);
  EXPECT_EQ(std::count_if(logLines.begin(), logLines.end(),
                          [](const std::string& l) { return l.find("no_such_line") != std::string::npos; }),
            1);
}
