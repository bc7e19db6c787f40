#pragma once
// The root of the display list: a container the size of the viewport, in pixels.
//
// The application feeds it: advanceTime(dt) once per frame ("enterFrame" to every object on
// the stage that listens), processTouch for the mouse or fingers, processKey for keys.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Touch.h"

namespace eng {

class Stage : public DisplayObjectContainer {
 public:
  Stage(int width, int height, std::uint32_t color = 0x000000);
  ~Stage() override;

  int stageWidth() const { return width_; }
  int stageHeight() const { return height_; }
  void setSize(int width, int height);
  // The colour the frame is cleared with (0xRRGGBB).
  std::uint32_t color() const { return color_; }
  void setColor(std::uint32_t rgb) { color_ = rgb; }

  // Sends "enterFrame" (EnterFrameEvent with dt) to every object on the stage that listens for
  // it, parent before children, and moves the stage's clock (touch time stamps).
  void advanceTime(double dt);
  double time() const { return time_; }

  // One touch report from the platform or the driver, at stage pixels. A touch that begins
  // targets the topmost visible, touchable object under the point (the stage itself on empty
  // ground); its later phases go to that same object. Every phase dispatches a TouchEvent on
  // the target, bubbling to its ancestors. A began for an id that is down already ends the old
  // touch first; moved or ended for an unknown id is ignored. Multitouch is off: a second id
  // beginning while one is down is ignored.
  void processTouch(int id, TouchPhase phase, float globalX, float globalY);
  // Touches currently down.
  const std::vector<Touch>& touches() const { return touches_; }
  // Forgets every touch without ending it (nothing triggers). Each target still on the stage
  // gets "touchCancel" (bubbling), so pressed buttons let go.
  void cancelTouches();

  // A key press (down = true) or release. The stage dispatches a KeyboardEvent to its own
  // listeners only. Returns true when a listener called preventDefault().
  bool processKey(std::uint32_t keyCode, std::uint32_t charCode = 0, bool down = true);

  bool multitouchEnabled() const { return false; }

  // Inside the stage area: the hit object, or the stage itself; outside: null.
  DisplayObject* hitTest(const Point& localPoint) override;
  Rect getBounds(const DisplayObject* targetSpace) const override;

 private:
  void collectEnterFrame(DisplayObject& object);

  int width_;
  int height_;
  std::uint32_t color_;
  double time_ = 0;
  std::vector<Touch> touches_;
  std::vector<DisplayObjectPtr> enterFrameScratch_;  // reused every frame
};

using StagePtr = std::shared_ptr<Stage>;

}  // namespace eng
