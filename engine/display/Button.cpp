#include "engine/display/Button.h"

#include "engine/display/TouchEvent.h"
#include "engine/render/Painter.h"

namespace eng {
namespace {
Button::LabelFactory& labelFactory() {
  static Button::LabelFactory factory;
  return factory;
}
}  // namespace

void Button::setLabelFactory(LabelFactory factory) { labelFactory() = std::move(factory); }

Button::Button(TexturePtr upState, std::string text, TexturePtr downState)
    : upState_(std::move(upState)), downState_(std::move(downState)), text_(std::move(text)) {
  // A distinct pressed face replaces the shrinking look, as with classic buttons.
  if (downState_ && downState_ != upState_) scaleWhenDown_ = 1.0f;
  rebuildLabel();
}

Button::~Button() {
  if (label_) label_->setRedrawOwner(nullptr);  // a label kept by someone else outlives us
}

void Button::setUpState(TexturePtr texture) {
  if (texture == upState_) return;
  upState_ = std::move(texture);
  rebuildLabel();
  setRequiresRedraw();
}

void Button::setDownState(TexturePtr texture) {
  downState_ = std::move(texture);
  setRequiresRedraw();
}

void Button::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  rebuildLabel();
  setRequiresRedraw();
}

void Button::rebuildLabel() {
  if (label_) {
    label_->setRedrawOwner(nullptr);
    label_->dispose();
  }
  label_.reset();
  if (!text_.empty() && labelFactory()) label_ = labelFactory()(text_, faceWidth(), faceHeight());
  // The label is no child: its changes (text, colour, a filter of its own) must still reach a
  // filter on the button, whose cached picture holds the label.
  if (label_) label_->setRedrawOwner(this);
}

void Button::setScaleWhenDown(float s) {
  scaleWhenDown_ = s;
  if (down_) setRequiresRedraw();
}

void Button::setAlphaWhenDisabled(float a) {
  alphaWhenDisabled_ = a;
  if (!enabled_) setRequiresRedraw();
}

void Button::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (!on) {
    setDown(false);
    touchId_ = -1;
  }
  setRequiresRedraw();
}

float Button::faceWidth() const { return upState_ ? upState_->width() : 0; }
float Button::faceHeight() const { return upState_ ? upState_->height() : 0; }

void Button::setDown(bool down) {
  if (down == down_) return;
  down_ = down;
  setRequiresRedraw();
}

void Button::eventReached(Event& event) {
  if (event.type() == Event::TOUCH) {
    if (auto* touch = dynamic_cast<TouchEvent*>(&event)) onTouch(*touch);
  } else if (event.type() == Event::TOUCH_CANCEL ||
             (event.type() == Event::REMOVED_FROM_STAGE && event.target() == this)) {
    setDown(false);
    touchId_ = -1;
  }
}

void Button::onTouch(TouchEvent& event) {
  if (!enabled_) return;
  const Touch* touch = event.getTouch(this);
  if (!touch) return;
  if (touch->phase == TouchPhase::Began) {
    if (touchId_ >= 0 && touchId_ != touch->id) return;
    touchId_ = touch->id;
    setDown(true);
    return;
  }
  if (touch->id != touchId_) return;
  // Near enough while within the margin around the bounds on the stage.
  const Rect area = getBounds(nullptr).inflated(dragMargin_, dragMargin_);
  const bool near = touch->globalX >= area.left() && touch->globalX <= area.right() &&
                    touch->globalY >= area.top() && touch->globalY <= area.bottom();
  if (touch->phase == TouchPhase::Ended) {
    touchId_ = -1;
    setDown(false);
    if (near) {
      Event triggered(Event::TRIGGERED, true);
      dispatchEvent(triggered);
    }
    return;
  }
  setDown(near);  // moved or stationary
}

Rect Button::getBounds(const DisplayObject* targetSpace) const {
  Rect face = boundsOfLocalRect(Rect(0, 0, faceWidth(), faceHeight()), targetSpace);
  if (numChildren() == 0) return face;
  return face.unionWith(DisplayObjectContainer::getBounds(targetSpace));
}

DisplayObject* Button::hitTest(const Point& localPoint) {
  if (!visible() || !touchable()) return nullptr;
  if (DisplayObject* hit = hitTestChildren(localPoint)) return hit;
  return Rect(0, 0, faceWidth(), faceHeight()).contains(localPoint) ? this : nullptr;
}

void Button::render(Painter& painter) {
  const float alphaFactor = enabled_ ? 1.0f : alphaWhenDisabled_;
  Matrix local;
  if (down_ && scaleWhenDown_ != 1.0f) {
    // Scaled around the face's centre.
    const float s = scaleWhenDown_;
    local = Matrix(s, 0, 0, s, (1 - s) / 2 * faceWidth(), (1 - s) / 2 * faceHeight());
  }
  painter.pushState(local, alphaFactor);
  const TexturePtr& face = (down_ && downState_) ? downState_ : upState_;
  if (face && painter.alpha() > 0)
    painter.drawTexture(*face, Rect(0, 0, faceWidth(), faceHeight()), 0xFFFFFF, true);
  if (label_) painter.renderObject(*label_);
  renderChildren(painter);
  painter.popState();
}

void Button::dispose() {
  if (label_) {
    label_->setRedrawOwner(nullptr);
    label_->dispose();
  }
  label_.reset();
  DisplayObjectContainer::dispose();
}

}  // namespace eng
