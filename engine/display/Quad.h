#pragma once
// A solid rectangle of a colour, from (0, 0) to its size in local coordinates.
#include <cstdint>
#include <memory>

#include "engine/display/DisplayObject.h"

namespace eng {

class Quad : public DisplayObject {
 public:
  Quad(float width, float height, std::uint32_t color = 0xFFFFFF);

  // 0xRRGGBB. On images it is the tint multiplied into the texture (white: unchanged).
  std::uint32_t color() const { return color_; }
  void setColor(std::uint32_t rgb);

  // The size of the content before scaling.
  float contentWidth() const { return w_; }
  float contentHeight() const { return h_; }
  // Changes the content size (scale stays).
  virtual void readjustSize(float width, float height);

  Rect getBounds(const DisplayObject* targetSpace) const override;
  DisplayObject* hitTest(const Point& localPoint) override;
  void render(Painter& painter) override;

 protected:
  float w_;
  float h_;
  std::uint32_t color_;
};

using QuadPtr = std::shared_ptr<Quad>;

}  // namespace eng
