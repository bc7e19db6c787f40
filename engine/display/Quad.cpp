#include "engine/display/Quad.h"

#include "engine/render/Painter.h"

namespace eng {

Quad::Quad(float width, float height, std::uint32_t color)
    : w_(width), h_(height), color_(color & 0xFFFFFF) {}

void Quad::setColor(std::uint32_t rgb) {
  rgb &= 0xFFFFFF;
  if (rgb == color_) return;
  color_ = rgb;
  setRequiresRedraw();
}

void Quad::readjustSize(float width, float height) {
  if (width == w_ && height == h_) return;
  w_ = width;
  h_ = height;
  setRequiresRedraw();
}

Rect Quad::getBounds(const DisplayObject* targetSpace) const {
  return boundsOfLocalRect(Rect(0, 0, w_, h_), targetSpace);
}

DisplayObject* Quad::hitTest(const Point& localPoint) {
  if (!visible() || !touchable()) return nullptr;
  return Rect(0, 0, w_, h_).contains(localPoint) ? this : nullptr;
}

void Quad::render(Painter& painter) { painter.fillRect(Rect(0, 0, w_, h_), color_); }

}  // namespace eng
