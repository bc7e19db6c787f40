#include "engine/display/Touch.h"

#include <cstring>

#include "engine/display/DisplayObject.h"
#include "engine/display/TouchEvent.h"

namespace eng {

const char* touchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began:
      return "began";
    case TouchPhase::Moved:
      return "moved";
    case TouchPhase::Stationary:
      return "stationary";
    case TouchPhase::Ended:
      return "ended";
  }
  return "";
}

std::optional<TouchPhase> touchPhaseFromName(const char* name) {
  if (!name) return std::nullopt;
  for (TouchPhase p :
       {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended})
    if (std::strcmp(name, touchPhaseName(p)) == 0) return p;
  return std::nullopt;
}

DisplayObject* Touch::target() const { return target_.lock().get(); }

Point Touch::getLocation(const DisplayObject* space) const {
  const Point g(globalX, globalY);
  return space ? space->globalToLocal(g) : g;
}

Point Touch::getPreviousLocation(const DisplayObject* space) const {
  const Point g(previousGlobalX, previousGlobalY);
  return space ? space->globalToLocal(g) : g;
}

Point Touch::getMovement(const DisplayObject* space) const {
  return getLocation(space) - getPreviousLocation(space);
}

bool Touch::isTouching(const DisplayObject* object) const {
  const DisplayObjectPtr t = target_.lock();
  return t && object && object->isAncestorOf(t.get());
}

const Touch* TouchEvent::getTouch(const DisplayObject* target,
                                  std::optional<TouchPhase> phase) const {
  for (const Touch& t : touches_)
    if ((!target || t.isTouching(target)) && (!phase || t.phase == *phase)) return &t;
  return nullptr;
}

std::vector<const Touch*> TouchEvent::getTouches(const DisplayObject* target,
                                                 std::optional<TouchPhase> phase) const {
  std::vector<const Touch*> out;
  for (const Touch& t : touches_)
    if ((!target || t.isTouching(target)) && (!phase || t.phase == *phase)) out.push_back(&t);
  return out;
}

bool TouchEvent::interactsWith(const DisplayObject* target) const {
  return getTouch(target) != nullptr;
}

}  // namespace eng
