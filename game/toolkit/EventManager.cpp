#include "game/toolkit/EventManager.h"

#include <algorithm>
#include <memory>

#include "engine/display/Button.h"

namespace pairora {

EventManager& EventManager::current() {
  static EventManager manager;
  return manager;
}

void EventManager::addTarget(const eng::EventDispatcher* eventSource) {
  if (std::find(targets_.begin(), targets_.end(), eventSource) == targets_.end())
    targets_.push_back(eventSource);
}

bool EventManager::isEventAva(const eng::EventDispatcher* eventSource) const {
  return targets_.empty() ||
         std::find(targets_.begin(), targets_.end(), eventSource) != targets_.end();
}

// The manager is a single instance that lives for the whole run, so listeners may capture it.
void EventManager::addTouchEvent_3(eng::Connections& owner, eng::DisplayObject& dispObj,
                                   SelectFunc selectFunc, TouchFunc touchBeganFunc,
                                   TouchFunc touchEndedFunc, TouchFunc touchMovedFunc) {
  if (touchBeganFunc || touchEndedFunc || touchMovedFunc) {
    owner += dispObj.connect<eng::TouchEvent>(
        eng::Event::TOUCH,
        [this, began = std::move(touchBeganFunc), ended = std::move(touchEndedFunc),
         moved = std::move(touchMovedFunc)](eng::TouchEvent& e) {
          const eng::Touch* touch = e.getTouch(nullptr);
          if (touch == nullptr || !isEventAva(e.currentTarget())) return;
          switch (touch->phase) {
            case eng::TouchPhase::Began:
              if (began) began(e);
              break;
            case eng::TouchPhase::Ended:
              if (ended) ended(e);
              break;
            case eng::TouchPhase::Moved:
              if (moved) moved(e);
              break;
            case eng::TouchPhase::Stationary:
              break;
          }
        });
  }
  if (dynamic_cast<eng::Button*>(&dispObj) != nullptr) {
    owner += dispObj.connect(eng::Event::TRIGGERED,
                             [this, select = std::move(selectFunc)](eng::Event& e) {
                               if (select && isEventAva(e.currentTarget())) select(e);
                             });
  }
}

}  // namespace pairora
