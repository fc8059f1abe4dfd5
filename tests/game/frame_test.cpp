/*
 * Opens the cooking steps one at a time on a virtual clock, sends them taps and back keys, and
 * checks the behaviour they have in common: the input switch, leaving for another screen, the
 * timing of advertisements, the banner, the button pulse and the spoken lines. A test usually
 * opens a step, acts, advances the clock by a known amount, then reads the step's nodes or counts
 * lines in the trace. The trace keeps growing during a test, so checks that follow earlier
 * activity compare with a count or position noted beforehand. The voice and juicing fixtures build
 * on the first one and take over its launch and its way of opening a step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/app/Transition.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Ref.h"
#include "engine/nodes/Label.h"
#include "engine/render/Compositor.h"
#include "menus/LevelScreen.h"
#include "steps/cook/PlayArea_3.h"
#include "steps/cook/PlayArea_4.h"
#include "steps/cook/PlayArea_5.h"
#include "steps/frame/StepHint.h"
#include "steps/prep/PlayArea_1.h"
#include "steps/prep/PlayArea_2.h"
#include "steps/serve/PlayArea_6.h"
#include "steps/serve/PlayArea_7.h"
#include "steps/serve/PlayArea_8.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

// SetUp stays protected, but open() has to be public: the tables of cases below hold functions
// that call it through a plain Frame&, where protected access would not compile.
class Frame : public testing_support::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launch();
    // The back key test relies on this value: it expects to find 2 again on the flavour screen.
    current_level = 2;
  }

 public:
  // Opens a step as the step before it would, and lets its first frame run.
  template <class T>
  T* open() {
    Engine::get().replaceScene(T::scene());
    advance(1.0 / 60);
    return layer<T>();
  }
};

TEST_F(Frame, TheInputSwitchRules) {
  auto* step = open<PlayArea_3>();
  // A delay given while input is on does not switch it off first; the check after 2.1 s shows that
  // the delayed switch-on then changes nothing.
  step->setToucheOff(2);
  EXPECT_TRUE(inputOn()) << "a delay leaves input on";
  advance(2.1);
  EXPECT_TRUE(inputOn());

  step->setToucheOff(0);
  EXPECT_FALSE(inputOn());
  step->setToucheOff(3);
  // 2.99 s and then 0.02 s more make 3.01 s, so the two checks stand just before and just after
  // the 3 s mark.
  advance(2.99);
  EXPECT_FALSE(inputOn()) << "off, then on 3 s later";
  advance(0.02);
  EXPECT_TRUE(inputOn());

  // Two delayed switch-ons 0.5 s apart: the second replaces the first.
  step->setToucheOff(0);
  step->setToucheOff(1);
  advance(0.5);
  step->setToucheOff(1);
  // The first switch-on was due 1.0 s after the start, the second is due at 1.5 s. This check is
  // at 1.49 s, so input would already be on had the first one survived; the next is at 1.51 s.
  advance(0.99);
  EXPECT_FALSE(inputOn());
  advance(0.02);
  EXPECT_TRUE(inputOn());

  // Off cancels a switch-on still pending: a leaving screen keeps input off.
  step->setToucheOff(1);
  step->setToucheOff(0);
  // Longer than the 1 s of the cancelled switch-on, so one that was still pending would show here.
  advance(1.5);
  EXPECT_FALSE(inputOn());
  // With the pending switch-on cancelled nothing else turns input back on, so it is done by hand.
  step->setToucheOn(0);

  step->goToLevel(0);  // nextTarget 0: nothing
  advance(1);
  EXPECT_EQ(screenName(), "PlayArea_3");
}

TEST_F(Frame, TwoQuickTapsOnNextLeaveOnceAndInputComesBackAfterTheTransition) {
  auto* step = open<PlayArea_2>();
  step->nextButton->setVisible(true);  // as the juicer shows it
  Vec2 next = step->nextButton->getPosition();
  tap(next.x, next.y);
  EXPECT_FALSE(inputOn());
  EXPECT_EQ(step->nextTarget, 1);
  tap(next.x, next.y);  // never arrives
  key();                // nor does the back key
  // The waits add up to 1.01 s from the tap: the scene changes at 0.5 s and its transition takes
  // another 0.5 s, after which input must be back. The checks at 0.49 s and 0.51 s enclose the
  // change.
  advance(0.49);
  EXPECT_FALSE(traced("scene PlayArea_3"));
  advance(0.02);
  EXPECT_EQ(count("scene PlayArea_3 move-in-from-right 0.50"), 1);
  advance(0.5);
  EXPECT_TRUE(inputOn());
  EXPECT_EQ(screenName(), "PlayArea_3");
  // Had the back key been heard while the step was leaving, a flavour screen would have been
  // traced.
  EXPECT_EQ(count("scene LevelScreen"), 0);
}

TEST_F(Frame, TheBackKeyLeavesForTheFlavourScreenAndIsDeadWhileLeaving) {
  open<PlayArea_2>();
  // The step's own request is due one second after it opens, and this test ends about 0.63 s in,
  // so the one request added to this count is the flavour screen's.
  int ads = count("displayInterstitial");
  key();
  advance(1.0 / 60);
  EXPECT_TRUE(traced("scene LevelScreen slide-in-from-top 0.50"));
  key();
  advance(0.6);
  EXPECT_EQ(count("scene LevelScreen"), 1);
  EXPECT_EQ(screenName(), "LevelScreen");
  EXPECT_EQ(current_level, 2) << "the chosen flavour stays as it was";
  EXPECT_EQ(count("displayInterstitial"), ads + 1) << "the flavour screen asks again on every arrival";
}

TEST_F(Frame, OnceTheBackKeyHasLeftNothingOfTheStepStartsAnotherScene) {
  // The back key and then a tap on the shown next button, in one frame; in the
  // serving steps the tap would also write the dessert picture first.
  for (Scene* (*scene)() : {&PlayArea_2::scene, &PlayArea_6::scene}) {
    Engine::get().replaceScene(scene());
    advance(1.0 / 60);
    auto* step = layer<StepFrame>();
    SCOPED_TRACE(screenName());
    // The button has to be visible here, or the tap would be ignored for being on a hidden button
    // and would prove nothing about the leaving step.
    step->nextButton->setVisible(true);
    Vec2 next = step->nextButton->getPosition();
    // Noted afresh for each step, because the trace still holds the flavour screen and the
    // requests of the pass before.
    int flavourScreens = count("scene LevelScreen"), ads = count("displayInterstitial");
    key();
    down(next.x, next.y);
    up(next.x, next.y);
    key();
    // Short enough that the 0.5 s transition is still running, so the leaving step can still be
    // read through its pointer. After the longer wait below only the trace and the current screen
    // are consulted.
    advance(0.25);
    EXPECT_EQ(step->nextTarget, 0) << "the tap never reached the leaving step";
    advance(1.5);
    EXPECT_EQ(screenName(), "LevelScreen");
    EXPECT_EQ(count("scene LevelScreen"), flavourScreens + 1) << "two back keys build one flavour screen";
    // These are the screens that would follow the two steps opened here, PlayArea_3 after
    // PlayArea_2 and PlayArea_7 after PlayArea_6.
    EXPECT_EQ(count("scene PlayArea_3") + count("scene PlayArea_7"), 0);
    EXPECT_EQ(count("displayInterstitial"), ads + 1) << "and it asks for one interstitial";
    EXPECT_TRUE(inputOn());
  }
}

// Once a step is on its way out, nothing it had waiting speaks, plays or asks for
// an advertisement over the screen that comes next.
TEST_F(Frame, ALeavingStepLeavesItsWaitingSoundsAndAdvertisementBehind) {
  // Each case is played to a moment when something of the step is still waiting, then left. The
  // cream's words, for example, are due 2.6 s after the tap and the step is left at 2.4 s, so they
  // would come 0.2 s into the wait that follows.
  struct Case {
    const char* name;
    std::function<void(Frame&)> play;  // opens the step and plays it to just before it is left
    std::function<void(Frame&)> leave;
    const char* neverAfter;  // a trace line of the step that must not come once it is leaving
    int adsAfter;            // interstitials asked for from the moment it is left
  };
  const std::vector<Case> cases = {
      {"the banner's next words, due after a pour",
       [](Frame& t) {
         t.open<PlayArea_3>();
         advance(1.6);
         tap(510.79f, 596.86f);  // the cream pours; its words come 2.6 s later
         advance(2.4);
       },
       [](Frame&) { key(); }, "voice voice/", 1},
      {"the jingle of a next button just shown",
       [](Frame& t) {
         t.open<PlayArea_2>();
         tap(391, 427);
         advance(2.05);
       },
       [](Frame&) { key(); }, "sfx/jingle.mp3", 1},
      {"the freezer's ticks", [](Frame& t) { t.open<PlayArea_5>(); advance(1.0); }, [](Frame&) { key(); },
       "sfx/tick.mp3", 1},
      {"the step's own interstitial, left between half a second and one",
       [](Frame& t) {
         // Together with the opening frame this is about 0.72 s, before the step's own request at
         // one second.
         t.open<PlayArea_2>();
         advance(0.7);
       },
       [](Frame&) { key(); }, "no such line", 1},
      {"the eating step's interstitial when home is pressed at once",
       [](Frame& t) {
         t.open<PlayArea_8>();
         advance(0.3);
       },
       [](Frame&) { tap(564, 857.43f); }, "no such line", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.play(*this);
    // Lines before this mark belong to the step while it was still being played and may well
    // contain the forbidden text; the search below starts from here.
    size_t mark = traceLines.size();
    int ads = count("displayInterstitial");
    c.leave(*this);
    advance(3.0);
    // rfind with position 0 matches only at the start of the name, so a result other than 0 means
    // the screen is not one of the steps.
    EXPECT_NE(screenName().rfind("PlayArea", 0), 0u) << "the step has gone";
    // The cases that give "no such line" match nothing here and are decided by the advertisement
    // count alone.
    for (size_t i = mark; i < traceLines.size(); ++i) EXPECT_EQ(traceLines[i].find(c.neverAfter), std::string::npos) << traceLines[i];
    EXPECT_EQ(count("displayInterstitial") - ads, c.adsAfter) << "one advertisement, not two in a row";
  }
}

// The back key cuts the step's words off, and its next button and home button do too.
TEST_F(Frame, AVoiceStillSpeakingStopsWhenTheStepLeaves) {
  auto calls = [] { return AudioEngine::get().recordedCalls(); };
  // calls() returns a new copy each time, so one copy is kept in c; begin and end taken from two
  // separate calls would belong to different containers.
  auto stops = [&] { auto c = calls(); return std::count(c.begin(), c.end(), "voice stop"); };
  open<PlayArea_1>();
  long before = stops();
  // The stop is checked right after the key, before the test advances the clock, so the voice has
  // to be cut at the press and not when the next screen arrives.
  key();
  EXPECT_EQ(stops(), before + 1);
  advance(1.0);
  open<PlayArea_8>();
  before = stops();
  tap(564, 857.43f);
  EXPECT_EQ(stops(), before + 1);
}

TEST_F(Frame, OnlyEvenStepsAskForAnInterstitialOneSecondAfterTheyOpen) {
  struct Case {
    Scene* (*scene)();
    bool asks;
  } cases[] = {{&PlayArea_2::scene, true},  {&PlayArea_3::scene, false}, {&PlayArea_4::scene, true},
               {&PlayArea_5::scene, false}, {&PlayArea_6::scene, true},  {&PlayArea_7::scene, false},
               {&PlayArea_8::scene, true}};
  for (const auto& c : cases) {
    Engine::get().replaceScene(c.scene());
    advance(1.0 / 60);
    SCOPED_TRACE(screenName());
    int before = count("displayInterstitial");
    // With the opening frame this makes about 0.997 s, and the 0.02 s below brings it to about
    // 1.017 s, so the request must fall between the two checks.
    advance(0.98);
    EXPECT_EQ(count("displayInterstitial"), before);
    advance(0.02);
    EXPECT_EQ(count("displayInterstitial"), before + (c.asks ? 1 : 0));
    // Three more seconds would show a request that repeats, or a late one from a step that should
    // not ask.
    advance(3);
    EXPECT_EQ(count("displayInterstitial"), before + (c.asks ? 1 : 0)) << "once per visit";
  }
}

TEST_F(Frame, TheNextButtonStandsInTheSamePlaceInEveryStep) {
  for (Scene* (*scene)() :
       {&PlayArea_2::scene, &PlayArea_3::scene, &PlayArea_5::scene, &PlayArea_6::scene, &PlayArea_8::scene}) {
    Engine::get().replaceScene(scene());
    advance(1.0 / 60);
    auto* step = layer<StepFrame>();
    SCOPED_TRACE(screenName());
    EXPECT_NEAR(step->nextButton->getPositionX(), 610.63, 0.01);
    EXPECT_NEAR(step->nextButton->getPositionY(), 74.72, 0.01);
    // Steps 2, 3 and 5 keep the button at order 0, steps 6 and 8 at 20.
    EXPECT_EQ(step->nextButton->getLocalZOrder(), step->settings().step <= 5 ? 0 : 20);
  }
  // The loop leaves its last scene standing, so this is the eating step.
  auto* last = layer<StepFrame>();
  EXPECT_EQ(last->nextButton->getScaleX(), 0) << "the eating step has no next button";
}

// A step's first frame is the longest of a slow phone's: its banner's text is laid
// out once, in its box, and only when it is first drawn.
TEST_F(Frame, EachBannerIsLaidOutOnceWhenItsStepIsFirstDrawn) {
  Size win = Engine::get().getWinSize();
  // The test draws into a texture of its own with the window's size, so it decides itself when a
  // banner is first drawn.
  RefPtr<Texture> frame(Texture::create(static_cast<int>(win.width), static_cast<int>(win.height)));
  for (Scene* (*scene)() : {&PlayArea_1::scene, &PlayArea_2::scene, &PlayArea_3::scene, &PlayArea_4::scene,
                            &PlayArea_5::scene, &PlayArea_6::scene, &PlayArea_7::scene, &PlayArea_8::scene}) {
    Scene* s = scene();
    Engine::get().replaceScene(s);
    // The step is taken from the scene's first child because no frame has run yet, and the first
    // check needs the label as it was before any.
    auto* step = dynamic_cast<StepFrame*>(s->getChildren().front());
    if (!step->settings().hasBanner) continue;
    SCOPED_TRACE(step->settings().step);
    EXPECT_EQ(step->instructionLabel->rasterCount(), 0) << "laid out while the step was made";
    advance(1.0 / 60);
    Compositor(frame.get()).drawFrame(s, {0, 0, 0, 255});
    EXPECT_EQ(step->instructionLabel->rasterCount(), 1);
    // The label keeps the size of the box it was given and does not shrink to its text.
    EXPECT_EQ(step->instructionLabel->getContentSize(), step->instructionLabel->getDimensions());
  }
}

TEST_F(Frame, ThePulseGrowsAndShrinksAndDriftsWhenPulsedTwice) {
  auto* step = open<PlayArea_3>();
  Sprite* s = step->nextButton;
  // Unequal scales tell adding from multiplying: the pulse adds 0.1 to each axis, so 0.5 becomes
  // 0.6, while a factor of 1.1 would give 0.55.
  s->setScale(1, 0.5f);
  step->buttonClickAction(s);
  EXPECT_EQ(count("sound effect Button_Click.mp3"), 1);
  advance(0.2);
  EXPECT_NEAR(s->getScaleX(), 1.1, 1e-4);
  EXPECT_NEAR(s->getScaleY(), 0.6, 1e-4) << "each axis gets its own bump";
  advance(0.2);
  EXPECT_NEAR(s->getScaleX(), 1.0, 1e-4);
  EXPECT_NEAR(s->getScaleY(), 0.5, 1e-4);

  s->setScale(1);
  step->buttonClickAction(s);
  advance(0.1);
  step->buttonClickAction(s);  // takes the momentary 1.05 as its base
  // One pulse lasts 0.4 s, so the second, begun at 0.1 s, ends after the first would have, and the
  // scale it returns to is the one that remains.
  advance(1);
  EXPECT_NEAR(s->getScaleX(), 1.05, 1e-3) << "the second pulse leaves the sprite a little larger";
}

// --- what the child hears ---------------------------------------------------------------------

class FrameVoice : public Frame {
 protected:
  // The times of the trace's voice lines for `file`, by the virtual clock.
  std::vector<double> spoken(const std::string& file) const {
    // A trace line begins with its time, and atof reads that number and stops at the text after
    // it.
    std::vector<double> times;
    for (const std::string& l : traceLines)
      if (l.find(" voice " + file) != std::string::npos) times.push_back(std::atof(l.c_str()));
    return times;
  }
  // Matching the folder as well keeps a "voice stop" line from being counted as speech.
  size_t voices() const { return static_cast<size_t>(count(" voice voice/")); }
  static double now() { return Engine::get().time(); }
};

// Each step says its first line once it can be seen: the screen moved in and what the
// line names wholly on it, the cream bottle and the container once they have slid in.
TEST_F(FrameVoice, EveryStepSpeaksWhenItOpensOnceWhatItNamesCanBeSeen) {
  struct Case {
    Scene* (*scene)();
    const char* file;
    // Looks up the node the line speaks of. It is called once the step is known, since the nodes
    // do not exist when the table is built; its cast relies on the step being the one opened from
    // the same row.
    std::function<const Node*(StepFrame*)> named;
  };
  const Case cases[] = {
      {&PlayArea_1::scene, "voice/move_your_finger_along_the_dots_to_cut_the_mango.mp3",
       [](StepFrame* s) { return static_cast<PlayArea_1*>(s)->wholeFruit; }},
      {&PlayArea_2::scene, "voice/please_press_the_button.mp3",
       [](StepFrame* s) { return static_cast<PlayArea_2*>(s)->juicer; }},
      {&PlayArea_3::scene, "voice/tap_on_cream_bottle_to_pour.mp3",
       [](StepFrame* s) { return static_cast<PlayArea_3*>(s)->creamBottle; }},
      {&PlayArea_4::scene, "voice/tap_the_jug_to_fill_the_cup.mp3",
       [](StepFrame* s) { return static_cast<PlayArea_4*>(s)->baseContainer; }},
      {&PlayArea_5::scene, "voice/into_the_fridge_it_goes_let_s_wait.mp3",
       [](StepFrame* s) { return static_cast<PlayArea_5*>(s)->fridgeBack; }},
      {&PlayArea_6::scene, "voice/grab_the_spoon_and_fill_the_bowl.mp3",
       [](StepFrame* s) { return static_cast<PlayArea_6*>(s)->spoonSprite; }},
      {&PlayArea_7::scene, "voice/tap_the_pictures_to_put_treats_on_top.mp3",
       [](StepFrame* s) { return static_cast<PlayArea_7*>(s)->chocolateButton; }},
      {&PlayArea_8::scene, "voice/tap_to_eat.mp3", [](StepFrame* s) { return s->instructionBanner; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Opened through a transition, unlike in most tests here, so that a line spoken while the
    // screen is still moving in would be caught.
    Engine::get().replaceScene(TransitionScene::create(TransitionKind::MoveInFromRight, 0.5f, c.scene()));
    double opened = now();
    size_t before = voices();
    StepFrame* step = nullptr;
    // Goes frame by frame so that it stops on the very frame of the first line and the node is
    // checked where it stood then. The limit of 4 s ends the loop if nothing is spoken.
    while (voices() == before && now() < opened + 4) {
      advance(1.0 / 60);
      // Looked up after the frame has run, so a step that comes into place and speaks in the same
      // frame is still found.
      if (!step) step = layer<StepFrame>();
    }
    ASSERT_EQ(voices(), before + 1) << "one line as the step opens";
    ASSERT_EQ(spoken(c.file).size(), 1u);
    ASSERT_NE(step, nullptr) << "spoken once the screen is in place, not while it moves in";
    // The small allowance covers rounding in the summed frame times.
    EXPECT_GE(now() - opened, 0.5 - 1e-6);
    EXPECT_TRUE(wholeOnScreen(c.named(step)));
    advance(3);
    EXPECT_EQ(voices(), before + 1) << "and once";
  }
}

// A tap on the banner says its line again once the line has been heard out, and a
// breath after it; quicker taps would only cut the words off.
TEST_F(FrameVoice, ABannerTapRepeatsTheLineOnlyOnceItHasBeenHeardOut) {
  struct Case {
    Scene* (*scene)();
    const char* file;
  };
  const Case cases[] = {
      {&PlayArea_2::scene, "voice/please_press_the_button.mp3"},
      {&PlayArea_3::scene, "voice/tap_on_cream_bottle_to_pour.mp3"},
      {&PlayArea_4::scene, "voice/tap_the_jug_to_fill_the_cup.mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Engine::get().replaceScene(c.scene());
    double opened = now();
    while (spoken(c.file).empty() && now() < opened + 4) advance(1.0 / 60);
    ASSERT_EQ(spoken(c.file).size(), 1u);
    double length = AudioEngine::get().soundLength(c.file);
    ASSERT_GT(length, 1.4) << "long enough to be cut off";
    // The earliest moment a tap may repeat the line: its start, its length and half a second of
    // breath. For a 2 s line that is 2.5 s after the start; the last refused tap comes at 2.45 s
    // and the accepted one at 2.52 s.
    double heardOut = spoken(c.file)[0] + length + 0.5;
    // Where the banner is and nothing else of the step.
    for (double at : {0.2, 1.5, 1.6, length, length + 0.45}) {
      // Waits until a moment measured from the start of the line, not from the tap before, so the
      // waits do not add up their errors.
      advance(spoken(c.file)[0] + at - now());
      tap(200, 110);
    }
    EXPECT_EQ(spoken(c.file).size(), 1u) << "not while the line or its breath lasts";
    advance(heardOut - now() + 0.02);
    tap(200, 110);
    ASSERT_EQ(spoken(c.file).size(), 2u);
    EXPECT_NEAR(spoken(c.file)[1], heardOut, 0.05);
    tap(200, 110);
    EXPECT_EQ(spoken(c.file).size(), 2u) << "the repeat is heard out in its turn";
  }
}

// Starts with the juicing step open and the place of its press button noted. A test that opens the
// step again has to fetch the pointer anew, while the noted place still serves.
class Juicing : public Frame {
 protected:
  void SetUp() override {
    Frame::SetUp();
    step = open<PlayArea_2>();
    press = step->pressButton->getPosition();
  }
  PlayArea_2* step = nullptr;
  Vec2 press;
};

TEST_F(Juicing, OnlyTheTouchEndCounts) {
  down(100, 900);
  up(press.x, press.y);
  EXPECT_EQ(step->pressButton->getTag(), 1) << "begun elsewhere, lifted on the button: pressed";

  // A press counts once per visit, so the second half needs a fresh step whose button still has
  // tag 0.
  Engine::get().replaceScene(PlayArea_2::scene());
  advance(1.0 / 60);
  step = layer<PlayArea_2>();
  down(press.x, press.y);
  up(100, 900);
  EXPECT_EQ(step->pressButton->getTag(), 0) << "begun on it, lifted elsewhere: not pressed";
}

TEST_F(Juicing, TheAnimationRunsOncePerVisitAndTheNextButtonComesAtTwoSeconds) {
  tap(press.x, press.y);
  EXPECT_TRUE(inputOn()) << "setToucheOff(2) leaves input on";
  EXPECT_EQ(step->juicer->getNumberOfRunningActions(), 1);
  advance(0.5);
  tap(press.x, press.y);  // spent
  EXPECT_EQ(step->juicer->getNumberOfRunningActions(), 1);
  EXPECT_EQ(count("sound effect Button_Click.mp3"), 1);
  Vec2 next = step->nextButton->getPosition();
  // The press at 0.5 s must not have brought the button forward: it is still hidden, and a tap on
  // its place sets no target.
  tap(next.x, next.y);  // still hidden
  EXPECT_EQ(step->nextTarget, 0);

  // 0.5 s and 1.49 s make 1.99 s since the press, and the 0.01 s below completes the two seconds.
  advance(1.49);
  EXPECT_FALSE(step->nextButton->isVisible());
  advance(0.01);
  EXPECT_TRUE(step->nextButton->isVisible()) << "shown at 2.0 s";
  EXPECT_EQ(step->juicer->getNumberOfRunningActions(), 1) << "while the last frame is still to run";
  // Only the file name is compared; everything up to the last slash of the texture's key is cut
  // off.
  EXPECT_EQ(step->juicer->getTexture()->key().substr(step->juicer->getTexture()->key().rfind('/') + 1),
            "mango_ani_11.png");
  tap(next.x, next.y);
  EXPECT_EQ(step->nextTarget, 1) << "the next button works at once";
  advance(0.5);
  EXPECT_TRUE(traced("scene PlayArea_3 move-in-from-right 0.50"));
  EXPECT_EQ(step->instructionBanner->getOpacity(), 0);
  EXPECT_EQ(step->instructionLabel->getOpacity(), 0);
}

}  // namespace
