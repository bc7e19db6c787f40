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
EventManager::Listeners EventManager::listenersFor(const eng::DisplayObject& dispObj,
                                                   SelectFunc selectFunc, TouchFunc touchBeganFunc,
                                                   TouchFunc touchEndedFunc,
                                                   TouchFunc touchMovedFunc) {
  Listeners out;
  if (touchBeganFunc || touchEndedFunc || touchMovedFunc) {
    out.touch = [this, began = std::move(touchBeganFunc), ended = std::move(touchEndedFunc),
                 moved = std::move(touchMovedFunc)](eng::Event& event) {
      auto* e = dynamic_cast<eng::TouchEvent*>(&event);
      if (e == nullptr) return;
      const eng::Touch* touch = e->getTouch(nullptr);
      if (touch == nullptr || !isEventAva(e->currentTarget())) return;
      switch (touch->phase) {
        case eng::TouchPhase::Began:
          if (began) began(*e);
          break;
        case eng::TouchPhase::Ended:
          if (ended) ended(*e);
          break;
        case eng::TouchPhase::Moved:
          if (moved) moved(*e);
          break;
        case eng::TouchPhase::Stationary:
          break;
      }
    };
  }
  if (dynamic_cast<const eng::Button*>(&dispObj) != nullptr) {
    out.trigger = [this, select = std::move(selectFunc)](eng::Event& e) {
      if (select && isEventAva(e.currentTarget())) select(e);
    };
  }
  return out;
}

void EventManager::addTouchEvent_3(eng::Connections& owner, eng::DisplayObject& dispObj,
                                   SelectFunc selectFunc, TouchFunc touchBeganFunc,
                                   TouchFunc touchEndedFunc, TouchFunc touchMovedFunc) {
  Listeners l = listenersFor(dispObj, std::move(selectFunc), std::move(touchBeganFunc),
                             std::move(touchEndedFunc), std::move(touchMovedFunc));
  if (l.touch) owner += dispObj.connect(eng::Event::TOUCH, std::move(l.touch));
  if (l.trigger) owner += dispObj.connect(eng::Event::TRIGGERED, std::move(l.trigger));
}

void EventManager::addTouchEvent_3(eng::DisplayObject& dispObj, SelectFunc selectFunc,
                                   TouchFunc touchBeganFunc, TouchFunc touchEndedFunc,
                                   TouchFunc touchMovedFunc) {
  Listeners l = listenersFor(dispObj, std::move(selectFunc), std::move(touchBeganFunc),
                             std::move(touchEndedFunc), std::move(touchMovedFunc));
  if (l.touch) dispObj.addEventListener(eng::Event::TOUCH, std::move(l.touch));
  if (l.trigger) dispObj.addEventListener(eng::Event::TRIGGERED, std::move(l.trigger));
}

}  // namespace pairora
