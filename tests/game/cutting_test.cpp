/*
 * Plays the four cuts of PlayArea_1 with simulated touches and a stepped clock, and checks the
 * pieces, guides, knife loop, banner text and next button after them. A test opens a level, which
 * stores the running layer in the fixture's step pointer, and then sends strokes as down, move and
 * up. The touch-down picks the cut, the move makes it recognised and the lift applies it. No time
 * passes inside a stroke, so tests must advance the clock themselves before touching a piece that
 * has just been revealed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/render/Texture.h"
#include "steps/prep/PlayArea_1.h"
#include "support/GameFixture.h"

using namespace engine;

namespace {

// Hit areas as laid out: the top guide spans x 219-539, y 537-627; the vertical guides
// are 90 wide around x 383, 284 and 487; the topped fruit spans y 380-660 and the halves
// y 405-635, so a guide's lower end (below y 380 or 405) lies off its piece.
struct Line {
  // Finger down at from, lifted at to, in design units with y growing upwards.
  Vec2 from, to;
};
// 120 units along x and inside the top guide's strip from end to end, so it clears the 50-unit
// minimum wherever it is sampled.
const Line kTopCut{{300, 582}, {420, 582}};
// Starts at y 600, inside the topped fruit, and runs 150 units down the middle of the guide.
const Line kCentreCut{{383, 600}, {383, 450}};
const Line kLeftCut{{284, 600}, {284, 500}};
const Line kRightCut{{487, 600}, {487, 500}};

// Compared for exact equality in offScreen, so it must hold the very same float values that the
// step parks its sprites at.
const Vec2 kOffScreen{1e9f, 1e9f};
// Longer than any reveal (0.7 s), so the next piece is idle.
constexpr double kSettle = 0.8;

// The knife at a moment of its loop.
struct Sample {
  double at;  // seconds after the loop began
  // Checked apart from the opacity because the two differ: on its way to the first stroke after a
  // cut the knife is visible with opacity 0, and on later return trips it is invisible with
  // opacity 255.
  bool visible;
  uint8_t opacity;
  Vec2 position;
};

class Cutting : public testing_support::GameTest {
 protected:
  // Sets the level before the scene is built, because the piece and the texts depend on it. The
  // one frame it runs also counts towards the knife's loop, so knife timings after open() begin at
  // 1/60 s. A second call replaces the scene, and pointers taken from the earlier step must not be
  // used any more.
  PlayArea_1* open(int level) {
    launch();
    current_level = level;
    Engine::get().replaceScene(PlayArea_1::scene());
    advance(1.0 / 60);
    step = layer<PlayArea_1>();
    return step;
  }
  // Sends a single move, so the whole distance arrives in one event. Tests that look at the state
  // between the touches send down, move and up themselves.
  static void stroke(const Line& l) {
    down(l.from.x, l.from.y);
    move(l.to.x, l.to.y);
    up(l.to.x, l.to.y);
  }
  // Several fingers in one event, in the order the platform lists them.
  static void event(void (Engine::*phase)(const std::vector<std::pair<int, Vec2>>&), std::vector<Vec2> points) {
    // Ids follow the place in the list, so a finger is the same one across events only if it is
    // listed at the same place. The points are turned into view coordinates, which is what the
    // engine's touch entry points are given here.
    std::vector<std::pair<int, Vec2>> list;
    int id = 1;
    for (Vec2 p : points) list.push_back({id++, Engine::get().getRenderView()->designToView(p)});
    (Engine::get().*phase)(list);
  }
  static bool offScreen(const Sprite* s) { return s->getPosition() == kOffScreen; }
  // Counts over the whole recording, so a test compares two readings instead of relying on the
  // total. Searching backwards from position 0 can match only at the start of the string, which
  // makes it a prefix test.
  static int clicks() {
    const auto& calls = AudioEngine::get().recordedCalls();
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
      return c.rfind("effect play Button_Click.mp3", 0) == 0;
    }));
  }

  // Walks the clock through the samples, from the moment the loop began.
  void expectKnife(const std::vector<Sample>& samples, double clock = 0) {
    // Sample times are absolute and must ascend, while advance() takes a difference: samples at
    // 0.5 and 1.5 advance by 0.5 and then by 1.0. The clock argument is the part of the loop that
    // has already run.
    for (const Sample& s : samples) {
      advance(s.at - clock);
      clock = s.at;
      SCOPED_TRACE("at " + std::to_string(s.at) + " s");
      EXPECT_EQ(step->knife->isVisible(), s.visible);
      EXPECT_EQ(step->knife->getOpacity(), s.opacity);
      EXPECT_NEAR(step->knife->getPositionX(), s.position.x, 0.01);
      EXPECT_NEAR(step->knife->getPositionY(), s.position.y, 0.01);
    }
  }

  // Belongs to the running scene, not to the fixture, and is valid only until that scene is
  // replaced.
  PlayArea_1* step = nullptr;
};

// --- the four cuts ---------------------------------------------------------------------------

using P = PlayArea_1;
using Member = Sprite* P::*;

// The rows build on one another: each cut needs the pieces revealed by the rows before it, so they
// can't be reordered freely. The row number is also the value expected in cutMode while its stroke
// is open.
TEST_F(Cutting, EveryRowOfTheCutTable) {
  struct Row {
    Line stroke;
    // Ready before the stroke and tagged as cut when the finger lifts. It then fades out and is
    // parked off screen, which needs the clock to run.
    Member removed;
    // These get the ready tag at the lift while they are still transparent, so the tag alone does
    // not mean that a piece accepts a stroke yet.
    std::vector<Member> revealed;
    Member retired;
    // Empty for the two halves, because the centre cut has already started both of their guides.
    std::vector<Member> started;
    float knifeRotation;
    // False only for the row that leaves nothing to demonstrate.
    bool knifeComesBack;
  } rows[] = {
      {kTopCut, &P::wholeFruit, {&P::toppedFruit}, &P::topCutGuide, {&P::centreCutGuide}, -45, true},
      {kCentreCut,
       &P::toppedFruit,
       {&P::leftHalf, &P::rightHalf},
       &P::centreCutGuide,
       {&P::leftCutGuide, &P::rightCutGuide},
       25,
       true},
      {kLeftCut, &P::leftHalf, {&P::leftHalfHalf}, &P::leftCutGuide, {}, 25, true},
      {kRightCut, &P::rightHalf, {&P::rightHalfHalf}, &P::rightCutGuide, {}, 25, false},
  };
  open(2);
  EXPECT_EQ(step->instructionLabel->getString(), "Please cut the mango from left to right!");
  int cut = 0;
  for (const Row& r : rows) {
    ++cut;
    SCOPED_TRACE("cut " + std::to_string(cut));
    Sprite* removed = step->*r.removed;
    EXPECT_EQ(removed->getTag(), PlayArea_1::kReady);
    for (Member m : r.started) EXPECT_EQ((step->*m)->getOpacity(), 0) << "not yet offered";

    // The touches are sent one by one because cutMode and cutRecognised are back at their resting
    // values after the lift and can only be seen in between.
    down(r.stroke.from.x, r.stroke.from.y);
    EXPECT_EQ(step->cutMode, cut);
    EXPECT_EQ(step->touchStartPoint, r.stroke.from);
    move(r.stroke.to.x, r.stroke.to.y);
    EXPECT_TRUE(step->cutRecognised);
    up(r.stroke.to.x, r.stroke.to.y);
    EXPECT_EQ(step->cutMode, 0);
    EXPECT_FALSE(step->cutRecognised);

    // Everything from here to the first advance must hold at the lift itself, with no time passed.
    EXPECT_EQ(removed->getTag(), PlayArea_1::kCut);
    for (Member m : r.revealed) EXPECT_EQ((step->*m)->getTag(), PlayArea_1::kReady) << "set at once";
    Sprite* retired = step->*r.retired;
    EXPECT_FALSE(retired->isVisible());
    EXPECT_TRUE(offScreen(retired));
    EXPECT_EQ(retired->getNumberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(step->knife->getRotation(), r.knifeRotation);
    EXPECT_EQ(step->knife->getNumberOfRunningActions() > 0, r.knifeComesBack);

    advance(0.6);  // a started guide blinks from opacity 0: unseen for 0.6 s, then fading in
    for (Member m : r.started) {
      EXPECT_EQ((step->*m)->getOpacity(), 0);
      EXPECT_EQ((step->*m)->getNumberOfRunningActions(), 1);
    }
    // Now 0.85 s after the lift: the 0.7 s reveal is over, and the blinking guides are 0.25 s into
    // their fade-in.
    advance(0.25);
    for (Member m : r.started) EXPECT_GT((step->*m)->getOpacity(), 100);
    EXPECT_FALSE(removed->isVisible());
    EXPECT_TRUE(offScreen(removed));
    EXPECT_EQ(removed->getOpacity(), 0);
    for (Member m : r.revealed) {
      EXPECT_EQ((step->*m)->getOpacity(), 255);
      EXPECT_EQ((step->*m)->getNumberOfRunningActions(), 0);
    }
    EXPECT_EQ(step->instructionLabel->getString(), "Please cut the mango from top to bottom!")
        << "changed by the top cut, kept by the others";
    EXPECT_EQ(step->nextButton->isVisible(), cut == 4) << "shown only on completion";
  }
  // Complete: the banner and its label fade out over 0.5 s.
  EXPECT_EQ(step->instructionBanner->getOpacity(), 0);
  EXPECT_EQ(step->instructionLabel->getOpacity(), 0);
  EXPECT_EQ(step->nextTarget, 0) << "the last stroke ended away from the next button";
}

// Takes the right half first, the reverse of the cut table. The next button has to wait for the
// second half, whichever one that is.
TEST_F(Cutting, TheHalvesCanBeCutInEitherOrder) {
  open(1);
  stroke(kTopCut);
  advance(kSettle);
  stroke(kCentreCut);
  advance(kSettle);
  stroke(kRightCut);
  advance(kSettle);
  EXPECT_EQ(step->rightHalfHalf->getTag(), PlayArea_1::kReady);
  EXPECT_FALSE(step->nextButton->isVisible());
  stroke(kLeftCut);
  EXPECT_EQ(step->leftHalfHalf->getTag(), PlayArea_1::kReady);
  EXPECT_TRUE(step->nextButton->isVisible());
}

// Only the distance along the cut's axis counts, in either direction, and it must exceed 50.
TEST_F(Cutting, AStrokeMustBeLongerThanFiftyUnitsEitherWay) {
  // The rejected diagonals are longer than 50 in a straight line: from (300, 582) to (349, 610) is
  // about 56 units, but only 49 of them lie along x, so the top cut is refused.
  struct Case {
    const char* name;
    // Picks the centre cut instead of the top cut. The top cut must then be made first, since only
    // it reveals the topped fruit.
    bool vertical;
    Vec2 from, to;
    bool cuts;
  } cases[] = {
      {"left to right, 50", false, {300, 582}, {350, 582}, false},
      {"left to right, 51", false, {300, 582}, {351, 582}, true},
      {"right to left, 50", false, {450, 582}, {400, 582}, false},
      {"right to left, 51", false, {450, 582}, {399, 582}, true},
      {"sideways does not count", false, {300, 582}, {349, 610}, false},
      {"top to bottom, 50", true, {383, 500}, {383, 450}, false},
      {"top to bottom, 51", true, {383, 500}, {383, 449}, true},
      {"bottom to top, 50", true, {383, 500}, {383, 550}, false},
      {"bottom to top, 51", true, {383, 500}, {383, 551}, true},
      {"across does not count", true, {370, 500}, {410, 460}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A successful case leaves the piece cut, so each case starts from a fresh engine and a newly
    // opened step.
    Engine::get().reset();
    open(3);
    if (c.vertical) {
      stroke(kTopCut);
      advance(kSettle);
    }
    Sprite* piece = c.vertical ? step->toppedFruit : step->wholeFruit;
    down(c.from.x, c.from.y);
    move(c.to.x, c.to.y);
    // Recognition comes with the move, before the lift. The lift then only applies what was
    // recognised.
    EXPECT_EQ(step->cutRecognised, c.cuts);
    up(c.to.x, c.to.y);
    EXPECT_EQ(piece->getTag(), c.cuts ? PlayArea_1::kCut : PlayArea_1::kReady);
  }
}

TEST_F(Cutting, AStrokeCountsOnlyWhereItIsInsideTheGuide) {
  open(1);
  // Begun beside the top guide (below its strip), then across it: never a cut.
  down(300, 530);
  // The strip starts at y 537, so a touch at 530 opens no cut. That is decided at touch-down: the
  // 150 units moved inside the strip afterwards can't make up for it.
  EXPECT_EQ(step->cutMode, 0);
  move(300, 582);
  move(450, 582);
  up(450, 582);
  EXPECT_EQ(step->wholeFruit->getTag(), PlayArea_1::kReady);

  // Begun on the guide, but the far point is off it; coming back into the strip counts.
  down(300, 582);
  move(400, 640);  // above the strip's top at 627
  // The finger is 100 units along x by now, so only its height keeps the stroke from counting. The
  // next move has the same x inside the strip and is accepted.
  EXPECT_FALSE(step->cutRecognised);
  move(400, 600);
  EXPECT_TRUE(step->cutRecognised);
  up(400, 600);
  EXPECT_EQ(step->wholeFruit->getTag(), PlayArea_1::kCut);
}

TEST_F(Cutting, TheVerticalCutsMustBeginOnThePieceNotOnItsGuide) {
  open(4);
  stroke(kTopCut);
  advance(kSettle);
  // The lower end of each guide lies below its piece.
  int before = clicks();
  // Starts at y 350, under the topped fruit's lower edge at 380, and covers 250 units, so only the
  // starting point can be the reason for the refusal.
  stroke({{383, 350}, {383, 600}});
  EXPECT_EQ(step->toppedFruit->getTag(), PlayArea_1::kReady);
  stroke(kCentreCut);
  advance(kSettle);
  stroke({{284, 345}, {284, 600}});
  stroke({{487, 345}, {487, 600}});
  EXPECT_EQ(step->leftHalf->getTag(), PlayArea_1::kReady);
  EXPECT_EQ(step->rightHalf->getTag(), PlayArea_1::kReady);
  // The click goes with the start of a cut, so the three refused strokes must stay silent as well
  // as leave the pieces alone.
  EXPECT_EQ(clicks(), before + 1) << "only the centre cut began";
}

// What a guide shows is where a stroke may begin: every visible pixel of each upright
// guide lies inside the piece its cut must begin in, so a stroke started on an end dot
// is one the piece takes; and each guide crosses its piece's visible shape.
TEST_F(Cutting, EachGuideShowsOnlyInsideThePieceItsCutBeginsIn) {
  using M = Sprite* PlayArea_1::*;
  const struct {
    M guide, piece;
  } cuts[] = {{&PlayArea_1::centreCutGuide, &PlayArea_1::toppedFruit},
              {&PlayArea_1::leftCutGuide, &PlayArea_1::leftHalf},
              {&PlayArea_1::rightCutGuide, &PlayArea_1::rightHalf}};
  // Stops at 4 because level 5 keeps the halves and the upright guides off screen.
  for (int level = 1; level <= 4; ++level) {
    open(level);
    for (const auto& cut : cuts) {
      Sprite* guide = step->*cut.guide;
      Sprite* piece = step->*cut.piece;
      const Texture* t = guide->getTexture();
      ASSERT_TRUE(t && !t->empty());
      Rect box = piece->getBoundingBox();
      // Reversed extremes, so a guide without a visible pixel gives a hugely negative height and
      // fails the crossing check instead of passing unnoticed.
      float low = 1e9f, high = -1e9f;
      int outside = 0;
      Vec2 first;
      for (int y = 0; y < t->height(); ++y)
        for (int x = 0; x < t->width(); ++x) {
          // The alpha is the top byte of a pixel. Values under 8 of 255 are too faint to see and
          // are not held against the guide.
          if ((t->pixel(x, y) >> 24) < 8) continue;
          // Texture rows run downwards and node coordinates upwards, so the row is flipped, and
          // the half units aim at the pixel's centre. In a texture 100 high, row 0 maps to y 99.5.
          Vec2 p = guide->nodeToWorldTransform().apply({x + 0.5f, t->height() - y - 0.5f});
          // The increment runs only for pixels outside the box, so all of those are counted but
          // just the first is kept for the message.
          if (!box.containsPoint(p) && outside++ == 0) first = p;
          low = std::min(low, p.y), high = std::max(high, p.y);
        }
      EXPECT_EQ(outside, 0) << "level " << level << ": guide pixels outside the piece, the first at " << first.x
                            << ", " << first.y;
      // Without this a guide shrunk to a few pixels would satisfy the check above.
      EXPECT_GT(high - low, 100) << "level " << level << ": the guide still crosses the piece";
    }
  }
}

TEST_F(Cutting, BusyPiecesDoNotReact) {
  open(2);
  stroke(kTopCut);
  // Just short of the 0.7 s reveal. The 0.03 s added below brings it to 0.71 s, so the two strokes
  // bracket the moment the piece becomes idle.
  advance(0.68);  // the topped fruit is still fading in
  down(kCentreCut.from.x, kCentreCut.from.y);
  EXPECT_EQ(step->cutMode, 0);
  move(kCentreCut.to.x, kCentreCut.to.y);
  up(kCentreCut.to.x, kCentreCut.to.y);
  // The piece carried the ready tag all along, so it was the running fade that turned the stroke
  // away.
  EXPECT_EQ(step->toppedFruit->getTag(), PlayArea_1::kReady);
  advance(0.03);
  stroke(kCentreCut);
  EXPECT_EQ(step->toppedFruit->getTag(), PlayArea_1::kCut);

  advance(0.5);  // the halves are still fading in
  stroke(kLeftCut);
  stroke(kRightCut);
  EXPECT_EQ(step->leftHalf->getTag(), PlayArea_1::kReady);
  EXPECT_EQ(step->rightHalf->getTag(), PlayArea_1::kReady);
  advance(0.25);
  stroke(kLeftCut);
  EXPECT_EQ(step->leftHalf->getTag(), PlayArea_1::kCut);
}

TEST_F(Cutting, ThePicturesChangeOnlyWhenTheFingerLifts) {
  open(1);
  down(kTopCut.from.x, kTopCut.from.y);
  move(kTopCut.to.x, kTopCut.to.y);
  ASSERT_TRUE(step->cutRecognised);
  // Leaving the guide after recognition does not cancel the cut, and holding the finger down for a
  // second does not apply it.
  move(700, 900);  // anywhere afterwards
  advance(1);
  EXPECT_EQ(step->wholeFruit->getTag(), PlayArea_1::kReady);
  EXPECT_EQ(step->wholeFruit->getOpacity(), 255);
  EXPECT_EQ(step->toppedFruit->getTag(), PlayArea_1::kWaiting);
  EXPECT_EQ(step->toppedFruit->getOpacity(), 0);
  EXPECT_TRUE(step->topCutGuide->isVisible());
  up(700, 900);
  EXPECT_EQ(step->wholeFruit->getTag(), PlayArea_1::kCut);
  EXPECT_EQ(step->toppedFruit->getTag(), PlayArea_1::kReady);
}

// --- the knife -------------------------------------------------------------------------------

Vec2 mid(Vec2 a, Vec2 b) {
  // The knife moves at constant speed and each leg lasts 1 s, so a sample taken at a half second
  // finds it at the middle of a leg.
  return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Runs through the whole step without reopening it, so each loop starts where the stroke before it
// stopped the knife. A loop alternates a leg that shows a stroke with an unseen leg to the next
// starting point.
TEST_F(Cutting, TheKnifeDemonstratesTheNextStroke) {
  open(2);
  EXPECT_EQ(step->knife->getAnchorPoint(), Vec2(0, 0.7f));
  EXPECT_FLOAT_EQ(step->knife->getRotation(), -45);
  const Vec2 tLeft{245.228f, 584.864f}, tRight{504.801f, 584.864f};
  // Stroke T: at once, seen, left to right, then back hidden; the step has run one frame.
  const double frame = 1.0 / 60;
  // The frame already run by open() is passed as the clock, so the first sample advances by 0. In
  // that frame the knife covers 1/60 of the 259.573 units, about 4.3.
  expectKnife({{frame, true, 255, tLeft + (tRight - tLeft) * float(frame)},
               {0.5, true, 255, mid(tLeft, tRight)},
               {1.5, false, 255, mid(tRight, tLeft)},
               {2.5, true, 255, mid(tLeft, tRight)}},
              frame);

  // Stroke V after the top cut, from where the knife stood; unseen during its first second.
  down(kTopCut.from.x, kTopCut.from.y);
  move(kTopCut.to.x, kTopCut.to.y);
  EXPECT_FALSE(step->knife->isVisible()) << "hidden the moment the stroke is recognised";
  EXPECT_EQ(step->knife->getNumberOfRunningActions(), 0);
  // The recognised stroke has stopped the knife in mid-leg, and the next loop sets out from this
  // point. At 0.5 s it is expected halfway to vBottom, about (380.5, 471.6).
  Vec2 stood = step->knife->getPosition();
  up(kTopCut.to.x, kTopCut.to.y);
  const Vec2 vTop{385.996f, 631.803f}, vBottom{385.996f, 358.253f};
  expectKnife({{0.5, true, 0, mid(stood, vBottom)},
               {1.5, false, 255, mid(vBottom, vTop)},
               {2.5, true, 255, mid(vTop, vBottom)}});

  // Strokes R and L alternating after the centre cut, the knife turned to 25.
  stroke(kCentreCut);
  EXPECT_FLOAT_EQ(step->knife->getRotation(), 25);
  const Vec2 lTop{283.165f, 631.803f}, lBottom{283.165f, 358.253f};
  const Vec2 rTop{488.827f, 631.803f}, rBottom{488.827f, 358.253f};
  stood = step->knife->getPosition();
  // The right stroke is shown first, between 2 and 3 s, and the left one between 4 and 5 s, so
  // five samples are needed to see both.
  expectKnife({{0.5, true, 0, mid(stood, lBottom)},
               {1.5, false, 255, mid(lBottom, rTop)},
               {2.5, true, 255, mid(rTop, rBottom)},
               {3.5, false, 255, mid(rBottom, lTop)},
               {4.5, true, 255, mid(lTop, lBottom)}});

  // One half cut: only the other half's stroke.
  stroke(kLeftCut);
  stood = step->knife->getPosition();
  expectKnife({{0.5, true, 0, mid(stood, rBottom)},
               {1.5, false, 255, mid(rBottom, rTop)},
               {2.5, true, 255, mid(rTop, rBottom)}});

  // Both cut: silence.
  stroke(kRightCut);
  // Longer than the 2 s that pass before a new loop shows its first stroke, so a knife that did
  // come back would be caught.
  advance(3);
  EXPECT_FALSE(step->knife->isVisible());
  EXPECT_EQ(step->knife->getNumberOfRunningActions(), 0);
}

TEST_F(Cutting, AfterTheRightHalfTheKnifeShowsTheLeftStroke) {
  open(2);
  stroke(kTopCut);
  advance(kSettle);
  stroke(kCentreCut);
  advance(kSettle);
  stroke(kRightCut);
  Vec2 stood = step->knife->getPosition();
  const Vec2 lTop{283.165f, 631.803f}, lBottom{283.165f, 358.253f};
  // The second sample tells the loops apart: with both halves left the knife would head for the
  // right stroke's top from here, not back to the left one's.
  expectKnife({{0.5, true, 0, mid(stood, lBottom)}, {1.5, false, 255, mid(lBottom, lTop)}});
}

// 40 units is under the minimum. Only a recognised stroke hides and stops the knife, so here its
// loop must go on undisturbed.
TEST_F(Cutting, AnAttemptThatFallsShortLeavesTheKnifeRunning) {
  open(1);
  down(300, 582);
  move(340, 582);
  up(340, 582);
  EXPECT_TRUE(step->knife->isVisible());
  EXPECT_EQ(step->knife->getNumberOfRunningActions(), 1);
  EXPECT_EQ(step->cutMode, 0);
}

// --- chocolate, completion and leaving -------------------------------------------------------

TEST_F(Cutting, ChocolateCompletesWithOneCutAndKeepsItsBannerText) {
  open(5);
  for (Sprite* s : {step->leftHalf, step->leftHalfHalf, step->rightHalf, step->rightHalfHalf}) {
    EXPECT_TRUE(offScreen(s));
    EXPECT_EQ(s->getTag(), PlayArea_1::kWaiting);
  }
  for (Sprite* s : {step->centreCutGuide, step->leftCutGuide, step->rightCutGuide}) EXPECT_TRUE(offScreen(s));
  stroke(kTopCut);
  // A finished tag in place of the ready tag: the topped fruit is the end result here, and the
  // centre stroke further down must find nothing to cut.
  EXPECT_EQ(step->toppedFruit->getTag(), PlayArea_1::kFinishedTopped);
  EXPECT_TRUE(step->nextButton->isVisible());
  EXPECT_EQ(step->instructionLabel->getString(), "Please cut the chocolate from left to right!");
  advance(0.5);
  EXPECT_EQ(step->instructionBanner->getOpacity(), 0);
  EXPECT_EQ(step->instructionLabel->getOpacity(), 0);
  advance(3);
  EXPECT_FALSE(step->knife->isVisible()) << "the knife does not come back";
  EXPECT_EQ(step->centreCutGuide->getOpacity(), 0);
  EXPECT_TRUE(offScreen(step->centreCutGuide));
  stroke(kCentreCut);  // nothing left to cut
  EXPECT_EQ(step->toppedFruit->getTag(), PlayArea_1::kFinishedTopped);
  EXPECT_EQ(step->nextTarget, 0);
  EXPECT_EQ(screenName(), "PlayArea_1");
}

// The lift has two effects in a fixed order: it first applies the last cut, which shows the next
// button, and then presses that button. The other way round the button would still be hidden and
// would ignore the touch.
TEST_F(Cutting, TheCompletingTouchAlsoPressesNextWhenItEndsThere) {
  open(1);
  stroke(kTopCut);
  advance(kSettle);
  stroke(kCentreCut);
  advance(kSettle);
  stroke(kLeftCut);
  advance(kSettle);
  Vec2 next = step->nextButton->getPosition();
  down(kRightCut.from.x, kRightCut.from.y);
  move(kRightCut.to.x, kRightCut.to.y);
  move(next.x, next.y);
  up(next.x, next.y);
  EXPECT_TRUE(step->nextButton->isVisible());
  EXPECT_EQ(step->nextTarget, 1);
  EXPECT_FALSE(inputOn());
  EXPECT_FLOAT_EQ(step->nextButton->getScale(), 1) << "the pulse starts from the button's scale";
  advance(0.2);
  EXPECT_NEAR(step->nextButton->getScale(), 1.1, 1e-4);
  // 0.48 s after the press the scene must not have changed yet. The following 0.03 s takes it to
  // 0.51 s, which places the change at about half a second.
  advance(0.28);
  EXPECT_FALSE(traced("scene PlayArea_2"));
  advance(0.03);
  EXPECT_EQ(count("scene PlayArea_2 move-in-from-right 0.50"), 1);
}

TEST_F(Cutting, TheHiddenNextButtonDoesNotReact) {
  open(3);
  Vec2 next = step->nextButton->getPosition();
  tap(next.x, next.y);
  EXPECT_EQ(step->nextTarget, 0);
  EXPECT_TRUE(inputOn());
  // Stops the test here if nothing was logged, because back() on an empty container is undefined.
  ASSERT_FALSE(logLines.empty());
  EXPECT_EQ(logLines.back(), "touch ended at x 610.63, y 74.72") << "the frame's diagnostic line";
}

TEST_F(Cutting, WithSeveralFingersOnlyTheLastTouchOfAnEventCounts) {
  open(2);
  const Vec2 beside{300, 530}, onGuide{300, 582};
  event(&Engine::touchesBegan, {onGuide, beside});
  EXPECT_EQ(step->cutMode, 0) << "the last finger is beside the guide";
  event(&Engine::touchesEnded, {onGuide, beside});
  event(&Engine::touchesBegan, {beside, onGuide});
  EXPECT_EQ(step->cutMode, 1);
  event(&Engine::touchesMoved, {{450, 582}, {320, 582}});
  EXPECT_FALSE(step->cutRecognised) << "the last finger moved only 20";
  event(&Engine::touchesMoved, {{320, 582}, {450, 582}});
  EXPECT_TRUE(step->cutRecognised);

  // While an attempt at the top cut is open, another finger cannot restart it.
  event(&Engine::touchesBegan, {{420, 582}});
  EXPECT_EQ(step->touchStartPoint, onGuide);
  // The last finger lifts only 20 units from the start, yet the cut is made: once recognised, a
  // stroke is not measured again at the lift.
  event(&Engine::touchesEnded, {{450, 582}, {320, 582}});
  EXPECT_EQ(step->wholeFruit->getTag(), PlayArea_1::kCut);
}

}  // namespace
