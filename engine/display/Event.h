#pragma once
// Events of the display list: a type name, whether it bubbles up the parent chain, and the
// objects it is travelling through.
#include <any>
#include <string>

namespace eng {

class EventDispatcher;

class Event {
 public:
  // The type names the engine dispatches.
  static constexpr const char* ADDED = "added";                  // bubbles
  static constexpr const char* ADDED_TO_STAGE = "addedToStage";  // to every object of the subtree
  static constexpr const char* REMOVED = "removed";              // bubbles
  static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
  static constexpr const char* ENTER_FRAME = "enterFrame";    // EnterFrameEvent
  static constexpr const char* TRIGGERED = "triggered";       // bubbles (Button)
  static constexpr const char* TOUCH = "touch";               // bubbles (TouchEvent)
  static constexpr const char* TOUCH_CANCEL = "touchCancel";  // bubbles (Stage::cancelTouches)
  static constexpr const char* COMPLETE = "complete";         // MovieClip
  static constexpr const char* KEY_DOWN = "keyDown";          // KeyboardEvent (stage only)
  static constexpr const char* KEY_UP = "keyUp";
  static constexpr const char* CHANGE = "change";

  explicit Event(std::string type, bool bubbles = false, std::any data = {})
      : type_(std::move(type)), data_(std::move(data)), bubbles_(bubbles) {}
  Event(const Event&) = default;
  Event& operator=(const Event&) = default;
  virtual ~Event() = default;

  const std::string& type() const { return type_; }
  bool bubbles() const { return bubbles_; }
  const std::any& data() const { return data_; }

  // The object the event was dispatched on, and the one whose listeners run now.
  EventDispatcher* target() const { return target_; }
  EventDispatcher* currentTarget() const { return currentTarget_; }
  template <class T>
  T* targetAs() const {
    return dynamic_cast<T*>(target_);
  }
  template <class T>
  T* currentTargetAs() const {
    return dynamic_cast<T*>(currentTarget_);
  }

  // The objects further up the chain do not see it (the current object's listeners still run).
  void stopPropagation() { stopsPropagation_ = true; }
  // Not even the remaining listeners of the current object run.
  void stopImmediatePropagation() { stopsPropagation_ = stopsImmediately_ = true; }
  bool isPropagationStopped() const { return stopsPropagation_; }
  bool isImmediatePropagationStopped() const { return stopsImmediately_; }

 private:
  friend class EventDispatcher;
  friend class DisplayObject;
  friend class DisplayObjectContainer;
  friend class Stage;
  void resetPropagation() { stopsPropagation_ = stopsImmediately_ = false; }
  std::string type_;
  std::any data_;
  bool bubbles_;
  bool stopsPropagation_ = false;
  bool stopsImmediately_ = false;
  EventDispatcher* target_ = nullptr;
  EventDispatcher* currentTarget_ = nullptr;
};

// "enterFrame": sent once per frame to every object on the stage that listens for it.
class EnterFrameEvent : public Event {
 public:
  explicit EnterFrameEvent(double passedTime) : Event(ENTER_FRAME), passedTime_(passedTime) {}
  double passedTime() const { return passedTime_; }
  void setPassedTime(double t) { passedTime_ = t; }

 private:
  double passedTime_;
};

}  // namespace eng
