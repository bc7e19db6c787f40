#pragma once
// One finger (or the mouse) on the stage. Positions are stage pixels.
#include <memory>
#include <optional>

#include "engine/geom/Point.h"

namespace eng {

class DisplayObject;

enum class TouchPhase {
  Began,       // the finger went down
  Moved,       // it moved
  Stationary,  // it rests (sent when the platform reports a still touch)
  Ended,       // it lifted
};

const char* touchPhaseName(TouchPhase phase);  // "began", "moved", "stationary", "ended"
std::optional<TouchPhase> touchPhaseFromName(const char* name);

class Touch {
 public:
  int id = 0;
  TouchPhase phase = TouchPhase::Began;
  float globalX = 0, globalY = 0;
  float previousGlobalX = 0, previousGlobalY = 0;
  double timestamp = 0;  // seconds of the stage's clock when this state was reported

  // The object the touch began on (topmost touchable object under the point); null once it is
  // gone. Every phase of the touch goes to it.
  DisplayObject* target() const;
  std::shared_ptr<DisplayObject> targetPtr() const { return target_.lock(); }
  void setTarget(const std::shared_ptr<DisplayObject>& target) { target_ = target; }

  // Position, previous position and movement since the previous event, in `space` (null: stage).
  Point getLocation(const DisplayObject* space = nullptr) const;
  Point getPreviousLocation(const DisplayObject* space = nullptr) const;
  Point getMovement(const DisplayObject* space = nullptr) const;

  // True when `object` is the target or one of its ancestors.
  bool isTouching(const DisplayObject* object) const;

 private:
  std::weak_ptr<DisplayObject> target_;
};

}  // namespace eng
