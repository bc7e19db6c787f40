#pragma once
// The longest combo of the game: a small dark back with the count, the label "MAX" to its left.
#include "game/ui/gage/DrawnGage.h"

namespace pairora {

class MaxComboGage : public DrawnGage {
 public:
  static constexpr int LABEL_WIDTH = 120;
  static constexpr int LABEL_GAP = 5;  // between the label box and the gauge

  MaxComboGage(int newWidth, int newHeight);

 protected:
  void build() override;
  void draw() override;
};

}  // namespace pairora
