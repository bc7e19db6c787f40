#pragma once
// The score: the label "SCORE" over a dark bar that shows the whole score with thousands
// separators.
#include "game/ui/gage/DrawnGage.h"

namespace pairora {

class ScoreGage : public DrawnGage {
 public:
  static constexpr int BAR_TOP = 30;
  static constexpr int BAR_HEIGHT = 40;
  static constexpr int VALUE_TOP = 36;

  ScoreGage(int newWidth, int newHeight);

 protected:
  void build() override;
  void draw() override;
};

}  // namespace pairora
