#pragma once
// "touch": dispatched on a touch's target and bubbling up to its ancestors. It holds every
// touch on the stage at that moment (one with multitouch off; code may still check for
// "exactly one touch").
#include <optional>
#include <vector>

#include "engine/display/Event.h"
#include "engine/display/Touch.h"

namespace eng {

class TouchEvent : public Event {
 public:
  explicit TouchEvent(std::vector<Touch> touches, bool shift = false, bool ctrl = false)
      : Event(TOUCH, true), touches_(std::move(touches)), shiftKey_(shift), ctrlKey_(ctrl) {}

  const std::vector<Touch>& touches() const { return touches_; }
  // The first touch on `target` (target or a descendant of it; null: any target), optionally
  // in one phase. Null when there is none.
  const Touch* getTouch(const DisplayObject* target,
                        std::optional<TouchPhase> phase = std::nullopt) const;
  std::vector<const Touch*> getTouches(const DisplayObject* target,
                                       std::optional<TouchPhase> phase = std::nullopt) const;
  // True when any touch of the event is on `target` (or a descendant).
  bool interactsWith(const DisplayObject* target) const;

  bool shiftKey() const { return shiftKey_; }
  bool ctrlKey() const { return ctrlKey_; }

 private:
  std::vector<Touch> touches_;
  bool shiftKey_;
  bool ctrlKey_;
};

}  // namespace eng
