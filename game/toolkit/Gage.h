#pragma once
// The base of every gauge and counter: the value it stands for (currentValue) and the value it
// draws now (showingValue), which runs toward the first with a linear tween. Subclasses draw
// from showingValue in update().
#include "engine/anim/Tween.h"
#include "game/toolkit/Panel.h"

namespace pairora {

class Gage : public Panel {
 public:
  Gage(int newWidth, int newHeight, double tweenDuration = 0.2);
  ~Gage() override;

  // Sets the value; with useTween the shown value runs to it from where it is now, else jumps.
  void reset(double currentValue, bool useTween = true);

  double currentValue() const { return currentValue_; }
  double tweenDuration() const { return tweenDuration_; }
  void setTweenDuration(double seconds) { tweenDuration_ = seconds; }

  double showingValue = 0;

 protected:
  // Redraws from showingValue; called on every tween step and after a jump.
  virtual void update() {}

 private:
  double currentValue_ = 0;
  double tweenDuration_;
  eng::TweenGroup tweens_;  // the shown value's run, which ends with the gauge
  eng::TweenPtr tween_;
};

}  // namespace pairora
