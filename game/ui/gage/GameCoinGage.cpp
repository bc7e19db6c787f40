#include "game/ui/gage/GameCoinGage.h"

#include <cmath>

#include "engine/display/DisplayTweens.h"
#include "game/helper/StringHelper.h"
#include "game/toolkit/asset/AssetHelper.h"

namespace pairora {

GameCoinGage::GameCoinGage(int width, int height, AssetHelper* assetHelper)
    : DrawnGage(width, height), assetHelper_(assetHelper) {}

void GameCoinGage::reset(double value, bool useTween) {
  Gage::reset(value, useTween);
  pulse();
}

void GameCoinGage::build() {
  const int w = declaredWidth();
  const int h = declaredHeight();
  addChild(std::make_shared<eng::Image>(ownRoundRect(w, h, 0x000000, 0.7, 40)));
  valueText_ = addChild(
      makeText(float(w - TEXT_LEFT), float(h), "", "stroke", 30, 0xFFFFFF, eng::HAlign::Left));
  valueText_->setX(TEXT_LEFT);
  const eng::TexturePtr texture =
      assetHelper_ ? assetHelper_->getTexture("coinGageIcon.png") : nullptr;
  if (!texture) return;
  icon_ = addChild(std::make_shared<eng::Image>(texture));
  icon_->alignPivot();
  icon_->setPosition(0, float(h) / 2);
  icon_->setScale(ICON_SCALE);
}

void GameCoinGage::draw() {
  valueText_->setText(StringHelper::getDigitString(std::floor(showingValue), 3));
}

void GameCoinGage::removedFromStage() {
  pulse_.clear();
  icon_.reset();
  DrawnGage::removedFromStage();
}

void GameCoinGage::pulse() {
  if (!icon_) return;
  using eng::dtween::Prop;
  pulse_.clear();
  eng::dtween::to(icon_, PULSE_TIME, {{Prop::Scale, PULSE_SCALE}}, pulse_)->onComplete([this] {
    if (icon_) eng::dtween::to(icon_, PULSE_TIME, {{Prop::Scale, ICON_SCALE}}, pulse_);
  });
}

}  // namespace pairora
