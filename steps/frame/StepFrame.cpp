#include "steps/frame/StepFrame.h"

#include <cstdio>
#include <tuple>

#include "app/GameState.h"
#include "app/Screen.h"
#include "app/Sounds.h"
#include "engine/actions/Action.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Font.h"
#include "engine/system/Files.h"
#include "engine/system/Log.h"
#include "host/DemoClass.h"
#include "menus/LevelScreen.h"
#include "menus/MainScreen.h"
#include "steps/frame/StepAnswer.h"
#include "steps/cook/PlayArea_3.h"
#include "steps/cook/PlayArea_4.h"
#include "steps/cook/PlayArea_5.h"
#include "steps/frame/StepHint.h"
#include "steps/prep/PlayArea_2.h"
#include "steps/serve/PlayArea_6.h"
#include "steps/serve/PlayArea_7.h"
#include "steps/serve/PlayArea_8.h"

using namespace engine;

namespace {

constexpr Color3B kBlack{0, 0, 0};
constexpr Color3B kRed{255, 0, 0};
constexpr TransitionKind kMoveIn = TransitionKind::MoveInFromRight;
// After a line has been heard out, a breath before a tap on the banner says it again.
constexpr double kBannerRepeatPause = 0.5;

// The per-step rows of the frame: background, interstitial, where next leads, banner, next button.
// clang-format off
const StepSettings kSteps[8] = {
    {1, "PA_BG_1.png", false, kMoveIn, &PlayArea_2::scene, true,
     {"Please cut the %s from left to right!", true, {384, 110}, 50, false, kBlack}, 0, false, false, false, true, true,
     nullptr},
    {2, "PA_BG_2.png", true, kMoveIn, &PlayArea_3::scene, true,
     {"Please press the button!", true, {384, 110}, 50, false, kBlack}, 0, false, false, false, true, true, nullptr},
    {3, "PA_BG_1.png", false, kMoveIn, &PlayArea_4::scene, true,
     {"Tap on cream bottle to pour", true, {384, 110}, 50, false, kBlack}, 0, false, false, false, true, true, nullptr},
    {4, "PA_BG_4.png", true, kMoveIn, &PlayArea_5::scene, true,
     {"Tap on juice container to pour the ingredient to the mold", false, {384, 110}, 50, false, kBlack}, 0, false,
     false, false, true, true, nullptr},
    {5, "PA_BG_2.png", false, kMoveIn, &PlayArea_6::scene, true,
     {"30", false, {390.988098f, 755.599915f}, 50, true, kRed}, 0, false, false, false, true, true,
     "Into the fridge it goes! Let's wait."},
    {6, "PA_BG_4.png", true, kMoveIn, &PlayArea_7::scene, false, {}, 20, true, false, true, true, false,
     "Grab the spoon and fill the bowl!"},
    {7, "PA_BG_7.png", false, kMoveIn, &PlayArea_8::scene, false, {}, 20, false, false, true, true, false,
     "Tap the pictures to put treats on top!"},
    {8, "PA_BG_8.png", true, TransitionKind::CrossFade, &MainScreen::scene, true,
     {"Tap to eat", true, {384, 700}, 0, false, kBlack}, 20, false, true, false, false, false, nullptr},
};
// clang-format on

// What the screen after each step shows, decoded while the step is played.
PictureList (*const kNextPictures[8])() = {&PlayArea_2::pictures, &PlayArea_3::pictures, &PlayArea_4::pictures,
                                           &PlayArea_5::pictures, &PlayArea_6::pictures, &PlayArea_7::pictures,
                                           &PlayArea_8::pictures, &MainScreen::pictures};

}  // namespace

const StepSettings& stepSettings(int step) {
  return kSteps[(step >= 1 && step <= 8 ? step : 1) - 1];
}

StepFrame::StepFrame(int step) : settings_(&stepSettings(step)) {}
StepFrame::~StepFrame() = default;

Vec2 StepFrame::at(float x, float y) {
  return screen::at(x, y);
}
void StepFrame::axisScale(Node* n, float factor) {
  n->setScale(screen::axisX() * factor, screen::axisY() * factor);
}
void StepFrame::uniformScale(Node* n, float factor) {
  n->setScale(screen::uniform() * factor);
}

std::string StepFrame::flavoured(const char* pattern) const {
  std::string out;
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += flavourName;
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

PictureList StepFrame::framePictures(int step) {
  const StepSettings& s = stepSettings(step);
  PictureList list;
  // The hint shows in every step.
  list.add(s.background).add("PA_next.png").add("hint_glow.png").add("hint_hand.png");
  if (s.hasBanner) list.add("%s_textbg.png");
  return list;
}

bool StepFrame::init() {
  if (!Layer::init()) return false;
  screen::listen(this);

  backgroundSprite = Sprite::create(settings_->background);
  backgroundSprite->setPosition(at(384, 512));
  axisScale(backgroundSprite);
  addChild(backgroundSprite);

  flavourName = flavourNameFor(current_level);
  // In the next frame: naming each of them to the cache is a piece of work of its
  // own, and a step's first frame on a phone has enough with the step itself.
  scheduleOnce(&StepFrame::preloadNextPictures, 0);
  if (settings_->hasBanner) createBanner();
  CreatePlayArea();
  createExtras();
  speakBannerWhenSeen(namedByFirstLine());
  answer_ = StepAnswer::attach(this);
  AudioEngine::get().preloadEffect("Button_Click.mp3");
  unschedule(&StepFrame::ShowAd);
  scheduleOnce(&StepFrame::ShowAd, 1.0f);

  nextButton = Sprite::create("PA_next.png");
  if (settings_->nextButtonScaledToNothing)
    nextButton->setScale(0);
  else
    uniformScale(nextButton);
  nextButton->setPosition(at(610.62738f, 74.718254f));
  nextButton->setVisible(settings_->nextButtonShown);
  addChild(nextButton, settings_->nextButtonZ);
  schedule(&StepFrame::preloadSounds, 0);
  // However a step shows its next button, the child hears that the step is done.
  if (!settings_->nextButtonShown && !settings_->nextButtonScaledToNothing) schedule(&StepFrame::watchNextButton, 0);
  return true;
}

void StepFrame::watchNextButton(float) {
  if (!nextButton->isVisible()) return;
  unschedule(&StepFrame::watchNextButton);
  // A moment after the sound of the last action, so the two do not blur.
  scheduleOnce(&StepFrame::celebrate, 0.25f);
}

void StepFrame::preloadNextPictures(float) { kNextPictures[settings_->step - 1]().preload(); }

void StepFrame::preloadSounds(float) {
  if (!sfx::preloadNext()) unschedule(&StepFrame::preloadSounds);
}

void StepFrame::celebrate(float) {
  if (!hushed_) sfx::play(sfx::kJingle);
}

void StepFrame::speakBanner(float) {
  // The freezing step's banner is an invisible picture behind a number that changes every
  // 0.3 s: that step, and the steps with no banner, say their opening line instead.
  if (instructionLabel && !settings_->banner.invisible)
    speak(sfx::spokenLine(instructionLabel->getString(), flavourName));
  else if (settings_->openingLine)
    speak(flavoured(settings_->openingLine));
}

void StepFrame::speak(const std::string& line) {
  // A line asked for by a tap takes the place of one still waiting to be seen.
  lineWaiting_ = false;
  unschedule(&StepFrame::speakWhenSeen);
  if (leaving_ || hushed_) return;
  std::string file = sfx::voiceFile(line);
  AudioEngine::get().playVoice(file);
  heardOutAt_ = Engine::get().time() + AudioEngine::get().soundLength(file) + kBannerRepeatPause;
}

void StepFrame::speakBannerWhenSeen(const Node* named, float notBefore) {
  lineWaiting_ = true;
  lineNames_ = named;
  lineNotBefore_ = Engine::get().time() + notBefore;
  unschedule(&StepFrame::speakWhenSeen);
  schedule(&StepFrame::speakWhenSeen, 0);
}

// Checked every frame while a line waits: a move-in puts the whole screen in view only
// when it ends, and an object sliding in is named before it has arrived.
void StepFrame::speakWhenSeen(float) {
  if (!lineWaiting_ || leaving_ || hushed_) {
    unschedule(&StepFrame::speakWhenSeen);
    return;
  }
  if (Engine::get().time() < lineNotBefore_ - 1e-6) return;
  if (getParent() != Engine::get().getRunningScene()) return;  // still coming in
  if (lineNames_ && !wholeOnScreen(lineNames_)) return;
  speakBanner();
}

namespace {
constexpr const char* kBannerFont = "fonts/Marker Felt.ttf";
constexpr float kBannerFontSize = 40;
}  // namespace

bool StepFrame::prepareBannerFont(int piece) {
  const std::string path = Files::get().fullPathForFilename(kBannerFont);
  Font* font = path.empty() ? nullptr : Font::open(path, static_cast<int>(kBannerFontSize));
  if (!font || piece == 0) return font != nullptr;
  // Shaped once (the longest piece), then every letter and sign a banner can hold a
  // few at a time, so their glyphs are loaded and hinted now too.
  if (piece == 1) {
    font->render("Aa", 0, TextHAlign::Left);
    return true;
  }
  constexpr int kPerPiece = 24;
  const int first = ' ' + (piece - 2) * kPerPiece;
  std::string some;
  for (int c = first; c < first + kPerPiece && c <= '~'; ++c) some += static_cast<char>(c);
  if (!some.empty()) font->render(some, 0, TextHAlign::Left);
  return first + kPerPiece <= '~';
}

void StepFrame::createBanner() {
  const BannerSettings& b = settings_->banner;
  instructionBanner = Sprite::create(flavoured("%s_textbg.png"));
  if (b.uniformScale)
    uniformScale(instructionBanner);
  else
    axisScale(instructionBanner);
  instructionBanner->setPosition(at(b.position.x, b.position.y));
  if (b.invisible) instructionBanner->setOpacity(0);
  addChild(instructionBanner, b.z);

  // Made with its box: a label made without one lays out its text at once, unwrapped,
  // which was a quarter of a step's first frame on a slow phone, only to lay it out
  // again in the box.
  Size box = instructionBanner->getContentSize();
  instructionLabel = Label::create(flavoured(b.text), kBannerFont, kBannerFontSize, {box.width - 40, box.height - 50},
                                   TextHAlign::Center, TextVAlign::Center);
  instructionLabel->setColor(b.colour);
  instructionLabel->setAnchorPoint({0.5f, 0.5f});
  instructionLabel->setPosition(box.width / 2 - 10, box.height / 2 - 18);
  instructionBanner->addChild(instructionLabel);
}

void StepFrame::createBowl(Sprite*& back, Sprite*& front) {
  for (auto [half, sprite, z] : {std::tuple{1, &back, 0}, std::tuple{2, &front, 10}}) {
    *sprite = Sprite::create(bowlImage(used_bowl, half));
    (*sprite)->setPosition(at(384, 512));
    uniformScale(*sprite, 1.5f);
    addChild(*sprite, z);
  }
}

std::string StepFrame::bowlImage(int bowl, int half) {
  char name[48];
  std::snprintf(name, sizeof name, "Part_6_bowl_use_%d_%d.png", bowl, half);
  return name;
}

// --- touches ---------------------------------------------------------------------------

namespace {
Vec2 layerPoint(const Node* layer, const TouchList& touches) {
  const Touch* t = touches.back();
  return layer->convertToNodeSpace(Engine::get().convertToDesign(t->getLocationInView()));
}
}  // namespace

void StepFrame::onTouchesBegan(const TouchList& touches) {
  effectsBeforeTouch_ = AudioEngine::get().effectsAskedFor();
  answeredThisTouch_ = false;
  touchStart_ = layerPoint(this, touches);
  if (!leaving_) touchBegan(touchStart_);
}

void StepFrame::onTouchesMoved(const TouchList& touches) {
  if (leaving_) return;
  Vec2 p = layerPoint(this, touches);
  if (!settings_->dragFollowsFinger) return;
  if (draggedSprite) draggedSprite->setPosition(p);
  touchMoved(p);
}

void StepFrame::onTouchesEnded(const TouchList& touches) {
  if (leaving_) return;
  Vec2 p = layerPoint(this, touches);
  if (settings_->touchEndDropsDragged) draggedSprite = nullptr;
  touchEnded(p);
  bool spoke = AudioEngine::get().effectsAskedFor() == effectsBeforeTouch_ && repeatBannerIfTapped(p);
  answerIfNothingHappened(p, spoke);
  debugLog("touch ended at x %.2f, y %.2f", p.x, p.y);
}

// Only a touch that did nothing else: every action answers with a sound, so a
// touch that made none was given to nothing under or near the banner.
bool StepFrame::repeatBannerIfTapped(Vec2 p) {
  if (!instructionBanner || !instructionBanner->getBoundingBox().containsPoint(p)) return false;
  if (instructionBanner->getOpacity() == 0 || instructionLabel->getOpacity() == 0) return false;
  // Quick taps would only restart the words: the line is heard out before a tap speaks it again.
  if (Engine::get().time() < heardOutAt_ - 1e-6) return false;
  speakBanner();
  return true;
}

void StepFrame::notThis(Node* touched) {
  if (!answer_ || answeredThisTouch_ || hushed_) return;
  answeredThisTouch_ = true;
  answer_->answer(touchStart_, touched);
}

// Every action of a step makes a sound, so a touch that made none (and moved
// nothing silently) did nothing: it is answered where it began, on what was
// drawn there. A touch on the banner is the voice's to answer.
void StepFrame::answerIfNothingHappened(Vec2 end, bool spoke) {
  if (!answer_ || hushed_) return;
  if (answeredThisTouch_) return;
  bool somethingHappened = spoke || AudioEngine::get().effectsAskedFor() != effectsBeforeTouch_ || touchMovedSomething();
  if (somethingHappened) {
    answer_->progress();
    return;
  }
  auto onBanner = [this](Vec2 q) {
    return instructionBanner && instructionBanner->isVisible() && instructionBanner->getOpacity() > 0 &&
           instructionBanner->getBoundingBox().containsPoint(q);
  };
  if (onBanner(touchStart_) || onBanner(end)) return;
  answeredThisTouch_ = true;
  answer_->answer(touchStart_, StepAnswer::objectAt(this, touchStart_, {backgroundSprite, instructionBanner}));
}

bool StepFrame::nextButtonBranch(Vec2 p) {
  if (!nextButton->isVisible() || !nextButton->getBoundingBox().containsPoint(p)) return false;
  if (settings_->capturesBeforeLeaving) clickPhoto();
  nextTarget = 1;
  beginLeaving();
  setToucheOff(0);
  buttonClickAction(nextButton);
  if (!settings_->capturesBeforeLeaving) {
    unschedule(&StepFrame::goToLevel);
    scheduleOnce(&StepFrame::goToLevel, 0.5f);
  }
  return true;
}

void StepFrame::onKeyReleased(KeyCode code) {
  if (code != KeyCode::Back) return;
  if (!leaving_) {
    beginLeaving();
    // The flavour screen asks for an interstitial as it opens: this step's own,
    // still pending, would put a second one right behind it.
    unschedule(&StepFrame::ShowAd);
  }
  leave(TransitionKind::SlideInFromTop, &LevelScreen::scene);
}

// The flavour screen has no banner: a step's words would only puzzle there, and
// its jingle or ticks would seem to belong to the next screen.
void StepFrame::beginLeaving() {
  if (hushed_) return;
  hushed_ = true;
  AudioEngine::get().stopVoice();
  lineWaiting_ = false;
  unschedule(&StepFrame::speakWhenSeen);
  unschedule(&StepFrame::watchNextButton);
  unschedule(&StepFrame::celebrate);
  hush();
}

// --- leaving, input, feedback ------------------------------------------------------------

void StepFrame::ShowAd(float) {
  if (settings_->requestsAd) DemoClass::Show_Intertitial_Ad();
}

void StepFrame::goToLevel(float) {
  if (nextTarget == 1) leave(settings_->transition, settings_->nextScene);
}

void StepFrame::leave(TransitionKind kind, Scene* (*next)()) {
  if (leaving_) return;
  leaving_ = true;
  unschedule(&StepFrame::goToLevel);
  Engine::get().replaceScene(TransitionScene::create(kind, 0.5f, next()));
}

void StepFrame::setToucheOff(float delay) {
  screen::setToucheOff(this, delay);
}
void StepFrame::setToucheOn(float) {
  screen::setToucheOn();
}

void StepFrame::buttonClickAction(Sprite* s) {
  AudioEngine::get().playEffect("Button_Click.mp3", false, 1, 0, 1);
  screen::pulse(s);
}
