#pragma once
// The one place where a button's callbacks are wired: its trigger and, optionally, the phases
// of touches on it. An allow-list, when it holds entries, limits delivery to the listed
// objects (no screen fills it, so every wired object is live).
#include <functional>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/display/TouchEvent.h"

namespace pairora {

class EventManager {
 public:
  using SelectFunc = std::function<void(eng::Event&)>;
  using TouchFunc = std::function<void(eng::TouchEvent&)>;

  static EventManager& current();

  // selectFunc gets the button's trigger (objects that are not buttons never trigger); the
  // phase functions get the touch event when the first touch of it is in their phase. Wiring
  // an object twice makes both sets run. The listeners live as long as the object and the
  // owner's connections: a panel keeps `owner` as a member (cleared when it leaves the stage),
  // so the functions may capture the panel.
  void addTouchEvent_3(eng::Connections& owner, eng::DisplayObject& dispObj, SelectFunc selectFunc,
                       TouchFunc touchBeganFunc = nullptr, TouchFunc touchEndedFunc = nullptr,
                       TouchFunc touchMovedFunc = nullptr);

  void addTarget(const eng::EventDispatcher* eventSource);
  void removeAllTarget() { targets_.clear(); }
  bool isEventAva(const eng::EventDispatcher* eventSource) const;
  const std::vector<const eng::EventDispatcher*>& targets() const { return targets_; }

 private:
  EventManager() = default;
  std::vector<const eng::EventDispatcher*> targets_;
};

}  // namespace pairora
