#pragma once
// A soft shadow under the object: its silhouette in `color`, offset by `distance` along `angle`
// (radians, clockwise from the x axis; the default points down-right), blurred by `blur`
// (the softness of its edge in local units; 0: hard), drawn at `alpha` beneath the object.
#include <cstdint>
#include <memory>

#include "engine/display/FragmentFilter.h"

namespace eng {

class DropShadowFilter : public FragmentFilter {
 public:
  explicit DropShadowFilter(float distance = 4, float angle = 0.785f,
                            std::uint32_t color = 0x000000, float alpha = 0.5f, float blur = 2);

  float distance() const { return distance_; }
  void setDistance(float v) {
    distance_ = v;
    setRequiresRedraw();
  }
  float angle() const { return angle_; }
  void setAngle(float v) {
    angle_ = v;
    setRequiresRedraw();
  }
  std::uint32_t color() const { return color_; }
  void setColor(std::uint32_t v) {
    color_ = v;
    setRequiresRedraw();
  }
  float alpha() const { return alpha_; }
  void setAlpha(float v) {
    alpha_ = v;
    setRequiresRedraw();
  }
  float blur() const { return blur_; }
  void setBlur(float v) {
    blur_ = v;
    setRequiresRedraw();
  }

 protected:
  float padding() const override;
  void process(Pixels& picture, float scale) override;

 private:
  float distance_, angle_;
  std::uint32_t color_;
  float alpha_, blur_;
};

using DropShadowFilterPtr = std::shared_ptr<DropShadowFilter>;

}  // namespace eng
