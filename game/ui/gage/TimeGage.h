#pragma once
// The time left: the label "TIME" over a dark back on which a pink bar shrinks with the time,
// and the whole seconds left (a remainder of a thousandth or more counts as a second).
#include "engine/display/Sprite.h"
#include "game/ui/gage/DrawnGage.h"

namespace pairora {

class TimeGage : public DrawnGage {
 public:
  static constexpr int BAR_TOP = 30;
  static constexpr int BAR_HEIGHT = 40;
  static constexpr int TEXT_CENTRE_Y = 50;
  static constexpr std::uint32_t BAR_COLOR = 0xF34989;

  TimeGage(int newWidth, int newHeight);

  // The value of a full bar; 0 or less shows an empty bar.
  int maxValue() const { return maxValue_; }
  void setMaxValue(int value);

  // The seconds shown for a value: floor(v + 0.999).
  static long long secondsText(double value);

  // The visible width of the pink bar (0 before the gauge is built).
  float barWidth() const;

 protected:
  void build() override;
  void draw() override;

 private:
  int maxValue_ = 0;
  eng::SpritePtr barClip_;
};

}  // namespace pairora
