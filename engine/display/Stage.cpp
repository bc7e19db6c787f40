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

namespace {

int depthOf(const DisplayObject* o) {
  int d = 0;
  for (; o->parent(); o = o->parent()) ++d;
  return d;
}

// Whether `a` comes before `b` in the tree's order (a parent before its children, siblings in
// child order). Objects of different trees: false.
bool before(const DisplayObject* a, const DisplayObject* b) {
  const int da = depthOf(a), db = depthOf(b);
  const DisplayObject* pa = a;
  const DisplayObject* pb = b;
  for (int d = da; d > db; --d) pa = pa->parent();
  for (int d = db; d > da; --d) pb = pb->parent();
  if (pa == pb) return da < db;  // one holds the other
  while (pa->parent() != pb->parent()) pa = pa->parent(), pb = pb->parent();
  const DisplayObjectContainer* common = pa->parent();
  return common && common->getChildIndex(pa) < common->getChildIndex(pb);
}

}  // namespace

void Stage::updateFrameListener(DisplayObject& object) {
  if (&object == this) return;  // the stage's own listeners run first anyway
  const bool listens = !object.isDisposed() && object.stageNotified() && object.stage() == this &&
                       object.hasEventListener(Event::ENTER_FRAME);
  const auto it = std::find_if(frameListeners_.begin(), frameListeners_.end(),
                               [&](const DisplayObjectPtr& o) { return o.get() == &object; });
  if (listens == (it != frameListeners_.end())) return;
  if (!listens) {
    frameListeners_.erase(it);
    return;
  }
  DisplayObjectPtr held = object.weak_from_this().lock();
  if (!held) return;  // only shared objects take part in the display list
  const auto at = std::find_if(frameListeners_.begin(), frameListeners_.end(),
                               [&](const DisplayObjectPtr& o) { return before(&object, o.get()); });
  frameListeners_.insert(at, std::move(held));
}

void Stage::advanceTime(double dt) {
  time_ += dt;
  // This frame's listeners, held while they run: a listener may take others off the stage.
  enterFrameScratch_.assign(frameListeners_.begin(), frameListeners_.end());
  EnterFrameEvent event(dt);
  if (hasEventListener(Event::ENTER_FRAME)) dispatchEvent(event);
  for (const DisplayObjectPtr& o : enterFrameScratch_) {
    if (o->isDisposed() || o->stage() != this) {
      // Left the stage meanwhile, or unnoticed (its parent was disposed around it).
      updateFrameListener(*o);
      continue;
    }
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
