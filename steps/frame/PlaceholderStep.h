// A step whose own play is still to come: its background and banner, and the
// next button shown at once, so the game can be played through from the
// flavour selection to the title. The eating step gets its home button.
#pragma once

#include "host/DemoClass.h"
#include "steps/frame/StepFrame.h"

template <int N>
class PlaceholderStep : public StepFrame {
 public:
  bool init() override {
    if (!StepFrame::init()) return false;
    nextButton->setVisible(true);
    return true;
  }

 protected:
  PlaceholderStep() : StepFrame(N) {}
  void CreatePlayArea() override {
    if (settings().hasBanner) createBanner();
    if constexpr (N == 8) {
      homeButton = engine::Sprite::create("home_button.png");
      homeButton->setPosition(at(564, 857.433f));
      uniformScale(homeButton);
      addChild(homeButton, 10);
    }
  }
  void touchEnded(engine::Vec2 p) override {
    if constexpr (N == 8) {
      if (homeButton->getBoundingBox().containsPoint(p) && homeButton->getNumberOfRunningActions() == 0) {
        nextTarget = 1;
        setToucheOff(0);
        buttonClickAction(homeButton);
        unschedule(&StepFrame::goToLevel);
        scheduleOnce(&StepFrame::goToLevel, 0.5f);
        DemoClass::Show_Intertitial_Ad();
      }
      return;
    }
    nextButtonBranch(p);
  }

  // The serving steps leave 1.0 s after the press, once their picture is written.
  void clickPhoto() override {
    unschedule(&StepFrame::goToLevel);
    scheduleOnce(&StepFrame::goToLevel, 1.0f);
  }

  engine::Sprite* homeButton = nullptr;
};
