#pragma once
// A 4 x 5 colour matrix applied to every pixel (straight alpha):
//   R' = m0*R + m1*G + m2*B + m3*A + m4   (offsets m4, m9, m14, m19 in 0..255 units)
//   G' = m5..m9,  B' = m10..m14,  A' = m15..m19
// The adjust functions concatenate their effect onto the current matrix.
#include <array>
#include <memory>

#include "engine/display/FragmentFilter.h"

namespace eng {

class ColorMatrixFilter : public FragmentFilter {
 public:
  using Values = std::array<float, 20>;

  ColorMatrixFilter();
  explicit ColorMatrixFilter(const Values& matrix);

  const Values& matrix() const { return m_; }
  void setMatrix(const Values& matrix);
  void reset();  // identity

  void invert();
  // -1 (grey) .. 0 (unchanged) .. 1 (twice as saturated).
  void adjustSaturation(float saturation);
  void desaturate() { adjustSaturation(-1); }
  // -1 (black) .. 0 .. 1 (white): adds brightness * 255 to R, G and B.
  void adjustBrightness(float brightness);
  // -1 .. 1.
  void adjustContrast(float contrast);
  // -1 .. 1 (a full turn is 2).
  void adjustHue(float hue);
  // Blends towards 0xRRGGBB by amount 0..1.
  void tint(std::uint32_t rgb, float amount = 1);
  // Applies `other` after the current matrix.
  void concat(const Values& other);

 protected:
  void process(Pixels& picture, float scale) override;

 private:
  Values m_;
};

using ColorMatrixFilterPtr = std::shared_ptr<ColorMatrixFilter>;

}  // namespace eng
