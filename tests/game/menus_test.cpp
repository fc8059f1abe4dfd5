/*
 * Drives the app's launch, title screen and flavour screen on a simulated clock and checks what
 * the player would see and hear. StartUp leaves launching to its tests, Title launches and
 * remembers where the title rests, and Flavours launches and then swaps in LevelScreen. Tests send
 * taps or keys, move time with advance(), and often look just before and just after a deadline to
 * pin it down. Results are read from the live nodes, the recorded audio calls, the trace and log
 * lines, and the globals isIPhone5 and current_level.
 */
#include <gtest/gtest.h>

#include "engine/actions/Action.h"
#include "menus/LevelScreen.h"
#include "menus/MainScreen.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

// Adds no SetUp of its own, because these tests choose the frame size, or bypass the fixture's
// launch() altogether.
class StartUp : public testing_support::GameTest {};

TEST_F(StartUp, TheDeviceFlagComesFromTheFrameSizeAtLaunch) {
  struct Case {
    Size frame;
    bool flag;
  } cases[] = {
      {{1136, 640}, true}, {{640, 1136}, true}, {{1024, 768}, false}, {{768, 1024}, false},
      {{960, 640}, false}, {{640, 960}, false}, {{1135, 640}, false}, {{1136, 641}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int(c.frame.width)) + " x " + std::to_string(int(c.frame.height)));
    // Each row needs a fresh engine, and the flag is cleared so that a true left by the row before
    // cannot satisfy a row that expects true.
    Engine::get().reset();
    isIPhone5 = false;
    launch(c.frame);
    EXPECT_EQ(isIPhone5, c.flag);
    EXPECT_EQ(Engine::get().getWinSize(), Size(768, 1024)) << "the window reports the design size afterwards";
    // A frame that would give true if it were examined again: after a 1024 x 768 launch the flag
    // has to stay false.
    Engine::get().getRenderView()->setFrameSize({1136, 640});
    advance(0.1);
    EXPECT_EQ(isIPhone5, c.flag) << "decided once, at launch";
  }
}

TEST_F(StartUp, LaunchUsesTheExistingViewStartsTheMusicAndShowsTheTitle) {
  launch();
  EXPECT_EQ(Engine::get().getRenderView()->name(), "desktop") << "no view named glacette is made when one exists";
  EXPECT_EQ(Engine::get().surfaceAttributes(), (SurfaceAttributes{8, 8, 8, 8, 24, 8}));
  const auto& calls = AudioEngine::get().recordedCalls();
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "music preload mainbg.mp3");
  EXPECT_EQ(calls[1], "music play mainbg.mp3 loop");
  EXPECT_EQ(screenName(), "MainScreen");

  // The fixture's launch() is bypassed this time, so no view exists beforehand and the app has to
  // make its own.
  Engine::get().reset();
  Engine::get().setApplication(&shell);
  ASSERT_TRUE(Engine::get().launch());
  EXPECT_EQ(Engine::get().getRenderView()->name(), "glacette") << "made when there is none";
}

TEST_F(StartUp, BackgroundAndForegroundResumeTheMusicAndTheScenesTimers) {
  launch();
  MainScreen* title = layer<MainScreen>();
  // The start is due at 0.5 s of running time. 0.2 before the pause and 0.29 after it make 0.49,
  // and the next 0.02 passes the mark. Had the 5 s away counted, the title would already be
  // moving; had the timer restarted, it would still be at rest at the end.
  advance(0.2);
  Engine::get().enterBackground();
  advance(5);  // nothing runs while the app is away
  EXPECT_EQ(title->titleSprite->getNumberOfRunningActions(), 0);
  Engine::get().enterForeground();
  advance(0.29);
  EXPECT_EQ(title->titleSprite->getNumberOfRunningActions(), 0);
  advance(0.02);
  EXPECT_EQ(title->titleSprite->getNumberOfRunningActions(), 2) << "the title's pending start keeps its place";
  auto calls = AudioEngine::get().recordedCalls();
  ASSERT_GE(calls.size(), 6u);
  // Comparing just the last four calls leaves room for whatever was recorded earlier; the six
  // asserted above are these four and the two made at launch.
  EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()),
            (std::vector<std::string>{"music pause", "effect pause all", "music resume", "effect resume all"}))
      << "effects and the voice wait with the music";
}

class Title : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
    screen = layer<MainScreen>();
    // Taken before any time passes, so it is the resting position that later checks compare with
    // and that taps aim at.
    home = screen->titleSprite->getPosition();
  }
  MainScreen* screen = nullptr;
  Vec2 home;
};

TEST_F(Title, TheTitleWigglesAndHopsOnceHalfASecondAfterTheScreenIsShown) {
  Sprite* t = screen->titleSprite;
  advance(0.49);
  EXPECT_EQ(t->getNumberOfRunningActions(), 0);
  advance(0.01);
  EXPECT_EQ(t->getNumberOfRunningActions(), 2) << "a turn and a hop, side by side";
  advance(0.25);  // the top of the first of four hops
  EXPECT_NEAR(t->getPositionY(), home.y + 20, 0.05);
  advance(0.25);
  // The turn reaches -10 degrees 0.5 s after the start, swings through to 10 at 1.5 s and is level
  // again at 2 s. Each hop takes 0.5 s, so the title is back at its home height at each of these
  // moments.
  EXPECT_NEAR(t->getRotation(), -10, 0.01);
  EXPECT_NEAR(t->getPositionY(), home.y, 0.05);
  advance(1.0);
  EXPECT_NEAR(t->getRotation(), 10, 0.01);
  advance(0.5);
  EXPECT_NEAR(t->getRotation(), 0, 0.01);
  EXPECT_EQ(t->getPosition(), home);
  EXPECT_EQ(t->getNumberOfRunningActions(), 0) << "both end together, 2 s after the start";
  advance(5);
  EXPECT_EQ(t->getNumberOfRunningActions(), 0) << "it does not repeat on its own";
}

TEST_F(Title, ATapOnTheTitlePlaysItAgainOnlyWhenItIsAtRest) {
  Sprite* t = screen->titleSprite;
  // Half a second into the animation, which began at 0.5 s and ends at 2.5 s. The next 1.5 s lead
  // exactly to that end, so the second tap finds the title at rest.
  advance(1.0);
  tap(home.x, home.y);
  EXPECT_EQ(t->getNumberOfRunningActions(), 2) << "a tap during the animation does nothing";
  advance(1.5);
  EXPECT_EQ(t->getNumberOfRunningActions(), 0);
  tap(home.x, home.y);
  EXPECT_EQ(t->getNumberOfRunningActions(), 2);
  advance(2.0);
  EXPECT_EQ(t->getPosition(), home);
  EXPECT_NEAR(t->getRotation(), 0, 0.01);
}

TEST_F(Title, ATapInTheFirstHalfSecondStartsItAndTheScheduledStartPlaysASecondOneOverIt) {
  Sprite* t = screen->titleSprite;
  const float bottom = t->getBoundingBox().minY();
  advance(0.2);
  tap(home.x, home.y);
  EXPECT_EQ(t->getNumberOfRunningActions(), 2);
  // 0.2 + 0.3 reaches the scheduled start at 0.5 s, while the tap's own pair of actions runs until
  // 2.2 s. The later pair ends at 2.5 s, which is why 2.0 s more brings the count to zero.
  advance(0.3);
  EXPECT_EQ(t->getNumberOfRunningActions(), 4) << "the scheduled start does not test for running actions";
  advance(2.0);
  EXPECT_EQ(t->getNumberOfRunningActions(), 0);
  EXPECT_NEAR(t->getPositionX(), home.x, 0.01);
  EXPECT_NEAR(t->getPositionY(), home.y, 0.01) << "each animation hops in place, so two together do too";
  // Just 5 above the original bottom edge: a title left higher than that by the overlapping hops
  // would be missed.
  tap(home.x, bottom + 5);
  EXPECT_EQ(t->getNumberOfRunningActions(), 2) << "the hit box came back with the title";
}

TEST_F(Title, ThePlayButtonPulsesAndInputStaysOffUntilTheFlavourScreenIsFullyShown) {
  advance(3);
  MenuImageButton* play = screen->playButton;
  tap(638, 377.22f);
  EXPECT_FALSE(inputOn());
  EXPECT_FALSE(play->isEnabled());
  EXPECT_EQ(screen->nextTarget, 1);
  EXPECT_EQ(count("sound effect Button_Click.mp3"), 1);
  // The button grows for 0.2 s and shrinks for 0.2 s, and the 0.5 s slide follows. Input therefore
  // returns about 0.9 s after the tap, between the checks at 0.89 and 0.91.
  advance(0.2);
  EXPECT_NEAR(play->getScaleX(), 1.2, 1e-4);
  key();  // ignored: input is off
  EXPECT_FALSE(Engine::get().hasEnded());
  advance(0.2);
  EXPECT_NEAR(play->getScaleX(), 1.0, 1e-4);
  EXPECT_TRUE(traced("scene LevelScreen slide-in-from-bottom 0.50")) << "the transition starts as the pulse ends";
  advance(0.49);
  EXPECT_FALSE(inputOn());
  advance(0.02);
  EXPECT_TRUE(inputOn());
  EXPECT_EQ(screenName(), "LevelScreen");
}

TEST_F(Title, TheBackKeyEndsTheGameOnlyHere) {
  key();
  EXPECT_TRUE(Engine::get().hasEnded());
  EXPECT_TRUE(traced("log Key with keycode 27 released"));
}

class Flavours : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
    // Replaced directly, without the play button's pulse and slide, so a short advance is enough
    // for the screen to be in place. If the layer is missing, the fatal assertion keeps the test
    // body from using a null pointer.
    Engine::get().replaceScene(LevelScreen::scene());
    advance(0.1);
    screen = layer<LevelScreen>();
    ASSERT_NE(screen, nullptr);
  }
  // The index is the flavour number itself: tile(3) is the tile that sets current_level to 3.
  Vec2 tile(int n) const { return screen->flavourTiles[n]->getPosition(); }
  LevelScreen* screen = nullptr;
};

TEST_F(Flavours, TileThreeChoosesOrangeAndOpensTheFirstStep) {
  tap(tile(3).x, tile(3).y);
  EXPECT_EQ(current_level, 3);
  EXPECT_TRUE(inputOn()) << "a tile tap does not switch input off";
  advance(0.39);
  EXPECT_FALSE(traced("scene PlayArea_1"));
  advance(0.01);
  EXPECT_TRUE(traced("scene PlayArea_1 slide-in-from-bottom 0.50"));
  EXPECT_STREQ(flavourNameFor(current_level), "orange");
}

TEST_F(Flavours, TwoTilesWithinTheDelayKeepTheFirstTapsTimeAndTheSecondFlavour) {
  tap(tile(1).x, tile(1).y);
  advance(0.2);
  tap(tile(4).x, tile(4).y);
  // Now 0.4 s after the first tap but 0.2 s after the second; a restarted delay would not open the
  // scene until 0.6 s.
  advance(0.2);
  EXPECT_EQ(current_level, 4);
  EXPECT_TRUE(traced("scene PlayArea_1")) << "opened 0.4 s after the first tap, not restarted";
  EXPECT_EQ(count("scene PlayArea_1"), 1);
}

TEST_F(Flavours, TheSameTileTwiceIsIgnoredWhileItPulses) {
  tap(tile(2).x, tile(2).y);
  advance(0.1);
  tap(tile(2).x, tile(2).y);
  EXPECT_EQ(count("sound effect Button_Click.mp3"), 1);
  advance(0.1);
  EXPECT_NEAR(screen->flavourTiles[2]->getScaleX(), 1.1, 1e-4) << "one pulse, not two";
}

TEST_F(Flavours, ATileThenHomeOpensTheTitleAtTheTilesTime) {
  tap(tile(5).x, tile(5).y);
  advance(0.1);
  tap(80, 80);
  EXPECT_EQ(screen->nextTarget, 1);
  // The tile's call, due at 0.4 s, finds the newer target and opens the title, so home does not
  // wait for a delay of its own.
  advance(0.3);
  EXPECT_TRUE(traced("scene MainScreen slide-in-from-top 0.50"));
  EXPECT_FALSE(traced("scene PlayArea_1"));
  EXPECT_EQ(current_level, 5) << "the tapped flavour stays";
}

TEST_F(Flavours, ATapBetweenTilesChangesNothingButIsLogged) {
  // Drops what launching and opening the screen logged, so that the single line counted below
  // belongs to this tap.
  logLines.clear();
  tap(384, 660);
  EXPECT_EQ(current_level, 5);
  EXPECT_EQ(screen->nextTarget, 0);
  ASSERT_EQ(logLines.size(), 1u);
  EXPECT_EQ(logLines[0], "touch ended at x 384.00, y 660.00");
}

TEST_F(Flavours, TheBackKeyGoesHomeAtOnceAndTheTitlesBackKeyThenEndsTheGame) {
  key();
  EXPECT_FALSE(inputOn());
  // One frame is enough here, whereas a tile waits 0.4 s before its scene opens.
  advance(1.0 / 60);
  EXPECT_TRUE(traced("scene MainScreen slide-in-from-top 0.50"));
  advance(0.5);
  EXPECT_EQ(screenName(), "MainScreen");
  key();
  EXPECT_TRUE(Engine::get().hasEnded());
}

TEST_F(Flavours, TheBackKeyRightAfterATileStillGoesHome) {
  tap(tile(1).x, tile(1).y);
  // The key comes at 0.1 s and its slide lasts 0.5 s, so the tile's call, due at 0.4 s, would fall
  // in the middle of the way home.
  advance(0.1);
  key();
  advance(1.0);
  EXPECT_EQ(screenName(), "MainScreen");
  EXPECT_FALSE(traced("scene PlayArea_1")) << "the tile's pending call does not cut the way home short";
  EXPECT_TRUE(inputOn());
}

TEST_F(Flavours, EveryArrivalRequestsAnInterstitial) {
  // Kept as a base because opening the screen in SetUp has already made a request; the round trip
  // through the title must add exactly one.
  int first = count("displayInterstitial");
  EXPECT_GE(first, 1);
  key();
  advance(1);
  advance(3);
  tap(638, 377.22f);  // play again
  advance(1);
  EXPECT_EQ(screenName(), "LevelScreen");
  EXPECT_EQ(count("displayInterstitial"), first + 1);
}

}  // namespace
