#include "engine/display/Stage.h"

#include <algorithm>

#include "engine/display/KeyboardEvent.h"
#include "engine/display/TouchEvent.h"

namespace eng {

Stage::Stage(int width, int height, std::uint32_t color)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), color_(color & 0xFFFFFF) {}

Stage::~Stage() = default;

void Stage::setSize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
}

void Stage::collectEnterFrame(DisplayObject& object) {
  if (object.hasEventListener(Event::ENTER_FRAME))
    if (DisplayObjectPtr held = object.weak_from_this().lock())
      enterFrameScratch_.push_back(std::move(held));
  if (auto* c = dynamic_cast<DisplayObjectContainer*>(&object))
    for (const auto& child : c->children()) collectEnterFrame(*child);
}

void Stage::advanceTime(double dt) {
  time_ += dt;
  enterFrameScratch_.clear();
  collectEnterFrame(*this);
  EnterFrameEvent event(dt);
  for (std::size_t i = 0; i < enterFrameScratch_.size(); ++i) {
    DisplayObject* o = enterFrameScratch_[i].get();
    if (o->isDisposed() || o->stage() != this) continue;  // left the stage meanwhile
    event.resetPropagation();
    o->dispatchEvent(event);
  }
  enterFrameScratch_.clear();
}

void Stage::processTouch(int id, TouchPhase phase, float globalX, float globalY) {
  auto find = [&]() {
    return std::find_if(touches_.begin(), touches_.end(),
                        [&](const Touch& t) { return t.id == id; });
  };
  auto it = find();
  if (phase == TouchPhase::Began) {
    if (it != touches_.end()) {
      processTouch(id, TouchPhase::Ended, it->globalX, it->globalY);
      it = find();
      if (it != touches_.end()) touches_.erase(it);
    }
    if (!touches_.empty()) return;  // one touch at a time
    Touch t;
    t.id = id;
    t.phase = TouchPhase::Began;
    t.globalX = t.previousGlobalX = globalX;
    t.globalY = t.previousGlobalY = globalY;
    t.timestamp = time_;
    Matrix toLocal = transformationMatrix();
    toLocal.invert();
    if (DisplayObject* hit = hitTest(toLocal.transformPoint(globalX, globalY)))
      t.setTarget(hit->weak_from_this().lock());
    touches_.push_back(t);
  } else {
    if (it == touches_.end()) return;
    it->previousGlobalX = it->globalX;
    it->previousGlobalY = it->globalY;
    it->globalX = globalX;
    it->globalY = globalY;
    it->phase = phase;
    it->timestamp = time_;
  }
  it = find();
  const DisplayObjectPtr target = it != touches_.end() ? it->targetPtr() : nullptr;
  if (target && target->stage() == this && !target->isDisposed()) {
    TouchEvent event(touches_);
    target->dispatchEvent(event);
  }
  if (phase == TouchPhase::Ended) {
    it = find();
    if (it != touches_.end()) touches_.erase(it);
  }
}

void Stage::cancelTouches() {
  std::vector<Touch> cancelled;
  cancelled.swap(touches_);
  for (const Touch& t : cancelled) {
    const DisplayObjectPtr target = t.targetPtr();
    if (!target || target->stage() != this || target->isDisposed()) continue;
    Event event(Event::TOUCH_CANCEL, true);
    target->dispatchEvent(event);
  }
}

bool Stage::processKey(std::uint32_t keyCode, std::uint32_t charCode, bool down) {
  KeyboardEvent event(down ? Event::KEY_DOWN : Event::KEY_UP, keyCode, charCode);
  const DisplayObjectPtr self = weak_from_this().lock();
  event.target_ = this;
  invokeListeners(event);
  return event.isDefaultPrevented();
}

DisplayObject* Stage::hitTest(const Point& localPoint) {
  if (!Rect(0, 0, float(width_), float(height_)).contains(localPoint)) return nullptr;
  if (!visible() || !touchable()) return nullptr;
  if (DisplayObject* hit = hitTestChildren(localPoint)) return hit;
  return this;
}

Rect Stage::getBounds(const DisplayObject* targetSpace) const {
  return boundsOfLocalRect(Rect(0, 0, float(width_), float(height_)), targetSpace);
}

}  // namespace eng
