// What the eight play steps share: the scene's set-up, listeners, background,
// instruction banner, next button and the move to the following scene, the back
// key, the input switch, the interstitial asked for shortly after the step
// opens, and the press pulse. What differs between steps is data (StepSettings);
// a step class adds only its own objects and touch logic.
#pragma once

#include <string>

#include "app/Pictures.h"
#include "engine/app/Transition.h"
#include "engine/core/Scene.h"
#include "engine/input/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

struct BannerSettings {
  const char* text;   // "%s" is the flavour name
  bool uniformScale;  // else the axis scale
  engine::Vec2 position;
  int z;
  bool invisible;  // the banner picture at opacity 0, its label still shown
  engine::Color3B colour;
};

struct StepSettings {
  int step;
  const char* background;
  bool requestsAd;
  engine::TransitionKind transition;
  engine::Scene* (*nextScene)();
  bool hasBanner;  // made before CreatePlayArea, as the step's first object
  BannerSettings banner;
  int nextButtonZ;
  bool nextButtonShown;  // visible from the start
  bool nextButtonScaledToNothing;
  bool capturesBeforeLeaving;  // the next button writes the dessert picture first
  bool dragFollowsFinger;      // a touch's moves carry draggedSprite
  bool touchEndDropsDragged;   // a touch's end lets go of draggedSprite before the step looks at it
  const char* openingLine;     // spoken when a step with no banner to speak opens
};

const StepSettings& stepSettings(int step);

// Where a sprite taken out of play goes, hidden: far outside any hit test or
// picture, in its layer's units.
inline constexpr engine::Vec2 kOffScreen{1e9f, 1e9f};

class StepAnswer;

class StepFrame : public engine::Layer {
 public:
  ~StepFrame() override;
  bool init() override;

  // The step's own objects; called once by the set-up, after the background.
  virtual void CreatePlayArea() = 0;

  void onTouchesBegan(const engine::TouchList& touches);
  void onTouchesMoved(const engine::TouchList& touches);
  void onTouchesEnded(const engine::TouchList& touches);
  void onKeyReleased(engine::KeyCode code);

  void ShowAd(float);
  void goToLevel(float);
  void setToucheOff(float delay);
  void setToucheOn(float);
  // The press feedback: a click and a pulse of +0.1 on each axis over 0.2 s and back.
  void buttonClickAction(engine::Sprite* sprite);

  const StepSettings& settings() const { return *settings_; }
  // The frame's own pictures in a step: background, banner, next button and hint.
  static PictureList framePictures(int step);
  // The banner's font opened, and its glyphs shaped, before any step needs it: the
  // piece given of a few, each short; true while more remain.
  static bool prepareBannerFont(int piece);

  engine::Sprite* backgroundSprite = nullptr;
  std::string flavourName;
  engine::Sprite* nextButton = nullptr;
  // 0 nothing, 1 open the following scene.
  int nextTarget = 0;
  engine::Sprite* draggedSprite = nullptr;
  engine::Sprite* instructionBanner = nullptr;
  engine::Label* instructionLabel = nullptr;

 protected:
  explicit StepFrame(int step);

  // The step's touch logic, at P in the layer's coordinates (the last touch of the event).
  virtual void touchBegan(engine::Vec2) {}
  virtual void touchMoved(engine::Vec2) {}
  virtual void touchEnded(engine::Vec2 p) { nextButtonBranch(p); }
  // Made after CreatePlayArea, before the next button (the eating step's sparkle).
  virtual void createExtras() {}
  // The serving steps' picture: steps 6 and 7 write the dessert picture and
  // schedule goToLevel 1.0 s later; step 8 writes the keepsake for the host.
  virtual void clickPhoto() {}

  // The touch that is ending did not do what it tried (an egg let go away from
  // the pan, a cut too short): `touched` wobbles and the soft sound answers, as
  // for a touch that did nothing at all.
  void notThis(engine::Node* touched);
  // A touch whose only effect makes no sound (a strip scrolled by the finger):
  // asked at its end, before it would be answered as doing nothing.
  virtual bool touchMovedSomething() { return false; }
  // The step is on its way out (its next button, its home button or the back key):
  // nothing of it speaks or plays any more, and a voice still speaking stops.
  void beginLeaving();
  bool hushed() const { return hushed_; }
  // The step's own sounds to stop on the way out (a loop still playing).
  virtual void hush() {}
  StepAnswer* answerer() const { return answer_; }

  // Speaks the banner's text as it stands (again when the child taps the banner), in
  // simpler words where the banner's are beyond a small child.
  void speakBanner(float = 0);
  // ... once what it names can be seen: no sooner than `notBefore` seconds from now (when
  // the new text shows), with the screen in place and `named` wholly on it (null: the
  // screen alone). A later call takes the place of one still waiting.
  void speakBannerWhenSeen(const engine::Node* named, float notBefore = 0);
  // What the step's first line names, for it to be spoken once that can be seen; null
  // when it is on the screen from the start.
  virtual const engine::Node* namedByFirstLine() const { return nullptr; }
  // The two halves of the bowl in use (`used_bowl`), back and front, with room for
  // the scoops between them: the first objects of the serving steps.
  void createBowl(engine::Sprite*& back, engine::Sprite*& front);
  // Half 1 (back) or 2 (front) of bowl `bowl`.
  static std::string bowlImage(int bowl, int half);

  // The next button's branch of touch end; true when it fired.
  bool nextButtonBranch(engine::Vec2 p);
  // The layout helpers: design positions and the two scale kinds.
  static engine::Vec2 at(float x, float y);
  static void axisScale(engine::Node* n, float factor = 1);
  static void uniformScale(engine::Node* n, float factor = 1);
  // A string with every "%s" filled with the flavour name.
  std::string flavoured(const char* pattern) const;

 private:
  // The banner of the settings, as the step's first object; its text is spoken.
  void createBanner();
  // Replaces this step by `next`. The first departure wins: from then on the
  // step takes no touch or key and no timer of it starts another scene, so a
  // back key and a next tap in one frame cannot both leave.
  void leave(engine::TransitionKind kind, engine::Scene* (*next)());
  void watchNextButton(float);
  void preloadNextPictures(float);
  void preloadSounds(float);
  void celebrate(float);
  bool repeatBannerIfTapped(engine::Vec2 p);
  void answerIfNothingHappened(engine::Vec2 end, bool spoke);
  void speak(const std::string& line);
  void speakWhenSeen(float);

  const StepSettings* settings_;
  bool leaving_ = false;
  bool hushed_ = false;
  StepAnswer* answer_ = nullptr;
  unsigned effectsBeforeTouch_ = 0;
  engine::Vec2 touchStart_;
  bool answeredThisTouch_ = false;
  // The engine's time from which a tap on the banner may speak it again: the line
  // last spoken has been heard out, and a short breath after it.
  double heardOutAt_ = -1e9;
  // The line waiting to be seen: what it names (null: the screen) and from when.
  bool lineWaiting_ = false;
  const engine::Node* lineNames_ = nullptr;
  double lineNotBefore_ = 0;
};

// The factory and scene builder of the screen class shape, for a step class.
#define GLACETTE_STEP_FACTORY(Class)   \
  Class* Class::create() {             \
    return screen::create<Class>();    \
  }                                    \
  engine::Scene* Class::scene() {      \
    return screen::sceneWith<Class>(); \
  }
