#pragma once
// The fever gauge: a green bar filling toward its capacity, and over it the word FEVER, grey,
// coloured in from the left by a fifth for each fever of the game (whole from the fifth on).
#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "game/ui/gage/DrawnGage.h"

namespace pairora {

class AssetHelper;

class NewFeverGage : public DrawnGage {
 public:
  static constexpr std::uint32_t BAR_COLOR = 0xB8E719;
  static constexpr int WORD_HEIGHT = 48;
  static constexpr int FEVERS_FOR_FULL_WORD = 5;

  // The word pictures come from assetHelper (the game page's atlas), which must outlive the
  // gauge's time on the stage; without it the word is left out.
  NewFeverGage(int width, int height, AssetHelper* assetHelper, int capacity);

  int capacity() const { return capacity_; }
  // Fevers shown by the coloured word; a new count shows at the next redraw.
  int feverCount() const { return feverCount_; }
  void setFeverCount(int count) { feverCount_ = count; }
  // The stored value (not the shown one) has reached the capacity.
  bool isFull() const { return currentValue() >= capacity_; }

  // The fill for a count: the word's width × count / 5, at most the whole word.
  static float wordFillWidth(float wordWidth, int feverCount);

  // Visible widths of the green bar and of the coloured word (0 before the gauge is built).
  float barWidth() const;
  float colouredWordWidth() const;

 protected:
  void build() override;
  void draw() override;

 private:
  AssetHelper* assetHelper_;
  int capacity_;
  int feverCount_ = 0;
  eng::SpritePtr barClip_;
  eng::SpritePtr wordClip_;
  float wordWidth_ = 0;
};

}  // namespace pairora
