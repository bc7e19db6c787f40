#pragma once
// The mouse as the single touch of the stage: the left button going down begins it, motion
// while held moves it, the button coming up ends it. A held touch that did not move during a
// frame is reported once as stationary at the end of that frame's input.
#include <functional>

#include "engine/display/Touch.h"

namespace eng {

class MouseTouch {
 public:
  using Sink = std::function<void(TouchPhase phase, float x, float y)>;
  explicit MouseTouch(Sink sink) : sink_(std::move(sink)) {}

  void buttonDown(float x, float y);
  void motion(float x, float y);
  void buttonUp(float x, float y);
  // After the frame's events: the stationary report for a still, held touch.
  void endOfFrameInput();
  // Forgets a held touch without reporting anything (the stage's touches are cancelled too).
  void cancel() { down_ = false, changedThisFrame_ = false; }
  bool down() const { return down_; }

 private:
  Sink sink_;
  bool down_ = false;
  bool changedThisFrame_ = false;
  float x_ = 0, y_ = 0;
};

}  // namespace eng
