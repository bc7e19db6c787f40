#pragma once
// A button: a texture face (and an optional label) that shows a pressed look while a touch
// that began on it stays on it, and dispatches "triggered" (bubbling) when that touch ends on
// it. Dragged more than dragMargin() pixels (stage space) outside its bounds, it releases the
// pressed look and would not trigger; dragged back it is pressed again. A disabled button
// still takes touches (it blocks what lies below) but never triggers and is drawn at
// alphaWhenDisabled().
//
// The face and the label are parts of the button, not children; children added by code are
// drawn above the face and scaled with it.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/render/Texture.h"

namespace eng {

class Button : public DisplayObjectContainer {
 public:
  // Makes the label of buttons that have a text (the text module installs one: a text field
  // of the face's size, centred). Without a factory the text is kept but not drawn.
  using LabelFactory =
      std::function<DisplayObjectPtr(const std::string& text, float width, float height)>;
  static void setLabelFactory(LabelFactory factory);

  static constexpr float DEFAULT_SCALE_WHEN_DOWN = 0.9f;
  static constexpr float DEFAULT_DRAG_MARGIN = 50.0f;

  explicit Button(TexturePtr upState, std::string text = "", TexturePtr downState = nullptr);
  ~Button() override;

  const TexturePtr& upState() const { return upState_; }
  void setUpState(TexturePtr texture);
  // Shown while pressed instead of the up state, when set.
  const TexturePtr& downState() const { return downState_; }
  void setDownState(TexturePtr texture);

  const std::string& text() const { return text_; }
  void setText(std::string text);
  // The label object (made by the factory), or null; callers may style it (e.g. a TextField).
  const DisplayObjectPtr& label() const { return label_; }

  // The scale of the pressed look, around the face's centre (1.04 grows it a little).
  float scaleWhenDown() const { return scaleWhenDown_; }
  void setScaleWhenDown(float s);
  float alphaWhenDisabled() const { return alphaWhenDisabled_; }
  void setAlphaWhenDisabled(float a);
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  float dragMargin() const { return dragMargin_; }
  void setDragMargin(float pixels) { dragMargin_ = pixels; }
  bool isDown() const { return down_; }

  // The face's size (the up state's size).
  float faceWidth() const;
  float faceHeight() const;

  Rect getBounds(const DisplayObject* targetSpace) const override;
  DisplayObject* hitTest(const Point& localPoint) override;
  void render(Painter& painter) override;
  void dispose() override;

 protected:
  void eventReached(Event& event) override;

 private:
  void onTouch(class TouchEvent& event);
  void setDown(bool down);
  void rebuildLabel();

  TexturePtr upState_;
  TexturePtr downState_;
  std::string text_;
  DisplayObjectPtr label_;
  float scaleWhenDown_ = DEFAULT_SCALE_WHEN_DOWN;
  float alphaWhenDisabled_ = 0.5f;
  float dragMargin_ = DEFAULT_DRAG_MARGIN;
  bool enabled_ = true;
  bool down_ = false;
  int touchId_ = -1;  // the touch that pressed it
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace eng
