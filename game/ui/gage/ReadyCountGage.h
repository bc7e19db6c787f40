#pragma once
// A counter of the lobby's top bar (coins, rubies): a black rounded box, the value with a comma
// every three digits right-aligned, an icon on its left end and a charge button centred on its
// right end. Its value comes from a function (the player's coins or rubies, 0 without a player).
#include <functional>
#include <string>

#include "engine/display/Button.h"
#include "engine/display/Image.h"
#include "game/toolkit/EventManager.h"
#include "game/ui/gage/DrawnGage.h"

namespace pairora {

class AssetHelper;

class ReadyCountGage : public DrawnGage {
 public:
  static constexpr float ICON_SCALE = 0.9f;
  static constexpr float CHARGE_SCALE = 0.9f;
  static constexpr double BOX_ALPHA = 0.6;

  using ValueFunc = std::function<long long()>;

  // assetHelper: the ready page's atlas, which outlives the gauge's stay on the stage. charge
  // runs when the charge button is triggered; click on its touch-down.
  ReadyCountGage(int width, int height, AssetHelper* assetHelper, std::string iconName,
                 ValueFunc value, std::function<void()> charge, EventManager::TouchFunc click);

  // Moves the gauge to the current value, counting unless told otherwise.
  void refresh(bool useTween = true);

  const eng::ButtonPtr& chargeButton() const { return chargeButton_; }

 protected:
  void build() override;
  void draw() override;
  void removedFromStage() override;

 private:
  AssetHelper* assetHelper_;
  std::string iconName_;
  ValueFunc value_;
  std::function<void()> charge_;
  EventManager::TouchFunc click_;
  eng::ButtonPtr chargeButton_;
};

// The player's coins; its charge button opens the coin shop.
class ReadyCoinGage : public ReadyCountGage {
 public:
  ReadyCoinGage(int width, int height, AssetHelper* assetHelper, ValueFunc value,
                std::function<void()> charge, EventManager::TouchFunc click)
      : ReadyCountGage(width, height, assetHelper, "coinGageIcon.png", std::move(value),
                       std::move(charge), std::move(click)) {}
};

// The player's rubies; its charge button opens the ruby shop.
class ReadyRubyGage : public ReadyCountGage {
 public:
  ReadyRubyGage(int width, int height, AssetHelper* assetHelper, ValueFunc value,
                std::function<void()> charge, EventManager::TouchFunc click)
      : ReadyCountGage(width, height, assetHelper, "rubyGageIcon.png", std::move(value),
                       std::move(charge), std::move(click)) {}
};

}  // namespace pairora
