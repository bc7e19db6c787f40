#pragma once
// The player's experience in the lobby's top bar: a dark bar, a cyan bar showing the progress
// through the current level, the star icon at its left end with the level written on it, and the
// progress in whole percent in the middle.
#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"
#include "game/ui/gage/DrawnGage.h"

namespace pairora {

class AssetHelper;

class ReadyXpGage : public DrawnGage {
 public:
  static constexpr float ICON_SCALE = 0.9f;
  // The cyan bar's right end at progress 0 and at progress 1.
  static constexpr float BAR_START = 40;
  static constexpr float BAR_END = 180;

  ReadyXpGage(int width, int height, AssetHelper* assetHelper);

  // The level and percentage texts drawn ("" before the gauge is built).
  std::string levelText() const { return levelText_ ? levelText_->text() : ""; }
  std::string percentText() const { return valueText_ ? valueText_->text() : ""; }
  // Where the cyan bar's right end lies now (units from the gauge's left edge).
  float barEnd() const;

 protected:
  void build() override;
  void draw() override;
  void removedFromStage() override;

 private:
  AssetHelper* assetHelper_;
  eng::SpritePtr bar_;
  eng::TextFieldPtr levelText_;
};

}  // namespace pairora
