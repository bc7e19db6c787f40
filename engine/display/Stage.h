#pragma once
// The root of the display list: a container the size of the viewport, in pixels.
//
// The application feeds it: advanceTime(dt) once per frame ("enterFrame" to every object on
// the stage that listens), processTouch for the mouse or fingers, processKey for keys.
//
// The objects that listen for "enterFrame" are kept in a list that follows the stage: an object
// joins it when it comes onto the stage with such a listener or connects one there, and leaves
// it when it leaves the stage, is disposed or ends its last one. A frame never walks the tree.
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

  // Sends "enterFrame" (EnterFrameEvent with dt) to the stage's own listeners, then to every
  // object on the stage that listens for it, parent before children (siblings in the order
  // they had when each began to listen), and moves the stage's clock (touch time stamps).
  // Objects that start listening or come onto the stage during the frame are reached from the
  // next frame on; ones that leave it or end their listeners meanwhile are not reached.
  void advanceTime(double dt);
  // The objects on the stage that listen for "enterFrame" (the stage itself not counted).
  std::size_t frameListenerCount() const { return frameListeners_.size(); }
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

  // Called when `object` joined or left the stage or its "enterFrame" listeners changed: it
  // joins or leaves the frame listeners.
  void updateFrameListener(DisplayObject& object);

  // Inside the stage area: the hit object, or the stage itself; outside: null.
  DisplayObject* hitTest(const Point& localPoint) override;
  Rect getBounds(const DisplayObject* targetSpace) const override;

 private:
  int width_;
  int height_;
  std::uint32_t color_;
  double time_ = 0;
  std::vector<Touch> touches_;
  std::vector<DisplayObjectPtr> frameListeners_;     // in tree order
  std::vector<DisplayObjectPtr> enterFrameScratch_;  // this frame's, reused every frame
};

using StagePtr = std::shared_ptr<Stage>;

}  // namespace eng
