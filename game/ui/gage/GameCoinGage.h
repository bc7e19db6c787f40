#pragma once
// The coins won in this game: a dark back with the amount, the coin icon on its left edge,
// which pulses on every reset.
#include "engine/anim/Tween.h"
#include "engine/display/Image.h"
#include "game/ui/gage/DrawnGage.h"

namespace pairora {

class AssetHelper;

class GameCoinGage : public DrawnGage {
 public:
  static constexpr float ICON_SCALE = 0.75f;
  static constexpr float PULSE_SCALE = 0.9f;
  static constexpr double PULSE_TIME = 0.1;  // seconds out, and as many back
  static constexpr int TEXT_LEFT = 30;

  // The icon comes from assetHelper (the game page's atlas), which must outlive the gauge's
  // time on the stage; without it the icon is left out.
  GameCoinGage(int width, int height, AssetHelper* assetHelper);

  // As Gage::reset, and the icon pulses (also without a tween).
  void reset(double value, bool useTween = true);

  // The icon, or null before the gauge is built or without the picture.
  const eng::ImagePtr& icon() const { return icon_; }

 protected:
  void build() override;
  void draw() override;
  void removedFromStage() override;

 private:
  void pulse();

  AssetHelper* assetHelper_;
  eng::ImagePtr icon_;
  // The icon's pulse, ended when the gauge leaves the stage.
  eng::TweenGroup pulse_;
};

}  // namespace pairora
