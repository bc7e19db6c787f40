#pragma once
// A plain container that can clip its children to a rectangle of its own coordinates: what lies
// outside costs no draw call and takes no touches.
#include <memory>
#include <optional>

#include "engine/display/DisplayObjectContainer.h"

namespace eng {

class Sprite : public DisplayObjectContainer {
 public:
  Sprite() = default;

  const std::optional<Rect>& clipRect() const { return clipRect_; }
  void setClipRect(std::optional<Rect> rect);

  // With a clip rectangle, the bounds are limited to it.
  Rect getBounds(const DisplayObject* targetSpace) const override;
  DisplayObject* hitTest(const Point& localPoint) override;
  void render(Painter& painter) override;

 private:
  std::optional<Rect> clipRect_;
};

using SpritePtr = std::shared_ptr<Sprite>;

}  // namespace eng
