#include "game/ui/gage/ReadyCountGage.h"

#include <cmath>

#include "game/conf/GameConfig.h"
#include "game/helper/StringHelper.h"
#include "game/toolkit/asset/AssetHelper.h"

namespace pairora {

namespace {
constexpr float TEXT_LEFT = 26;
constexpr float TEXT_RIGHT_GAP = 24;  // the charge button's half on the right end
}  // namespace

ReadyCountGage::ReadyCountGage(int width, int height, AssetHelper* assetHelper,
                               std::string iconName, ValueFunc value, std::function<void()> charge,
                               EventManager::TouchFunc click)
    : DrawnGage(width, height),
      assetHelper_(assetHelper),
      iconName_(std::move(iconName)),
      value_(std::move(value)),
      charge_(std::move(charge)),
      click_(std::move(click)) {}

void ReadyCountGage::refresh(bool useTween) {
  reset(static_cast<double>(value_ ? value_() : 0), useTween);
}

void ReadyCountGage::build() {
  const int w = declaredWidth(), h = declaredHeight();
  addChild(std::make_shared<eng::Image>(ownRoundRect(w, h, 0x000000, BOX_ALPHA, h)));
  valueText_ = addChild(makeText(float(w) - TEXT_LEFT - TEXT_RIGHT_GAP, float(h), "", "stroke", 24,
                                 0xFFFFFF, eng::HAlign::Right));
  valueText_->setX(TEXT_LEFT);
  if (!assetHelper_) return;
  if (eng::TexturePtr texture = assetHelper_->getTexture(iconName_)) {
    auto icon = addChild(std::make_shared<eng::Image>(texture));
    icon->alignPivot();
    icon->setScale(ICON_SCALE);
    icon->setPosition(0, float(h) / 2);
  }
  chargeButton_ = addChild(std::make_shared<eng::Button>(assetHelper_->getTexture("chargeBtn")));
  chargeButton_->setName("chargeButton");
  chargeButton_->setScaleWhenDown(static_cast<float>(GameConfig::SCALE_WHEN_DOWN));
  chargeButton_->setPivot(chargeButton_->faceWidth() / 2, chargeButton_->faceHeight() / 2);
  chargeButton_->setScale(CHARGE_SCALE);
  chargeButton_->setPosition(float(w), float(h) / 2);
  EventManager::current().addTouchEvent_3(
      whileOnStage(), *chargeButton_,
      [this](eng::Event&) {
        if (charge_) charge_();
      },
      click_);
}

void ReadyCountGage::draw() {
  valueText_->setText(StringHelper::getDigitString(std::floor(showingValue + 0.5), 3));
}

void ReadyCountGage::removedFromStage() {
  chargeButton_.reset();
  DrawnGage::removedFromStage();
}

}  // namespace pairora
