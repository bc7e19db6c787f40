#include "engine/display/Sprite.h"

#include "engine/render/Painter.h"

namespace eng {

void Sprite::setClipRect(std::optional<Rect> rect) {
  clipRect_ = rect;
  setRequiresRedraw();
}

Rect Sprite::getBounds(const DisplayObject* targetSpace) const {
  if (!clipRect_) return DisplayObjectContainer::getBounds(targetSpace);
  const Rect clip = boundsOfLocalRect(*clipRect_, targetSpace);
  if (numChildren() == 0) return Rect(clip.x, clip.y, 0, 0);
  return DisplayObjectContainer::getBounds(targetSpace).intersection(clip);
}

DisplayObject* Sprite::hitTest(const Point& localPoint) {
  if (clipRect_ && !clipRect_->contains(localPoint)) return nullptr;
  return DisplayObjectContainer::hitTest(localPoint);
}

void Sprite::render(Painter& painter) {
  if (!clipRect_) {
    renderChildren(painter);
    return;
  }
  if (painter.pushClip(*clipRect_)) renderChildren(painter);
  painter.popClip();
}

}  // namespace eng
