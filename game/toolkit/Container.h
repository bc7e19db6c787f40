#pragma once
// Places children by anchors on the design canvas and scales them to the area it covers.
//
// add(child, px, py, hAlign, vAlign): px and py are whole design units from an anchor ("left",
// "center", "right"; "top", "center", "bottom"; "" is left or top); the child's origin lands
// on the anchor plus the offset, truncated toward zero to whole pixels, and the child is
// scaled by parentWidth / gameWidth. An unknown anchor word places it at 0 on that axis.
#include <memory>
#include <string_view>

#include "engine/display/Sprite.h"

namespace pairora {

class Container : public eng::Sprite {
 public:
  explicit Container(int gameWidth = 1, int gameHeight = 1, int parentWidth = 1,
                     int parentHeight = 1);

  int gameWidth() const { return gameWidth_; }
  int gameHeight() const { return gameHeight_; }
  int parentWidth() const { return parentWidth_; }
  int parentHeight() const { return parentHeight_; }
  double scale() const { return static_cast<double>(parentWidth_) / gameWidth_; }

  // The covered area, in the parent's pixels.
  float width() const override { return static_cast<float>(parentWidth_); }
  float height() const override { return static_cast<float>(parentHeight_); }

  // Places child on top of the other children; returns it.
  template <class T>
  std::shared_ptr<T> add(std::shared_ptr<T> child, double px = 0, double py = 0,
                         std::string_view hAlign = "", std::string_view vAlign = "") {
    place(*child, px, py, hAlign, vAlign);
    addChild(child);
    return child;
  }

  // Where add puts a child's origin, in pixels of this container.
  eng::Point placement(double px, double py, std::string_view hAlign,
                       std::string_view vAlign) const;

 private:
  void place(eng::DisplayObject& child, double px, double py, std::string_view hAlign,
             std::string_view vAlign);

  int gameWidth_;
  int gameHeight_;
  int parentWidth_;
  int parentHeight_;
};

using ContainerPtr = std::shared_ptr<Container>;

}  // namespace pairora
