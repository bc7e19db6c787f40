#include "engine/app/MouseTouch.h"

namespace eng {

void MouseTouch::buttonDown(float x, float y) {
  if (down_) return;
  down_ = true;
  changedThisFrame_ = true;
  x_ = x, y_ = y;
  sink_(TouchPhase::Began, x, y);
}

void MouseTouch::motion(float x, float y) {
  if (!down_ || (x == x_ && y == y_)) return;
  changedThisFrame_ = true;
  x_ = x, y_ = y;
  sink_(TouchPhase::Moved, x, y);
}

void MouseTouch::buttonUp(float x, float y) {
  if (!down_) return;
  if (x != x_ || y != y_) motion(x, y);
  down_ = false;
  changedThisFrame_ = true;
  sink_(TouchPhase::Ended, x, y);
}

void MouseTouch::endOfFrameInput() {
  if (down_ && !changedThisFrame_) sink_(TouchPhase::Stationary, x_, y_);
  changedThisFrame_ = false;
}

}  // namespace eng
