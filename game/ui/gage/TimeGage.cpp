#include "game/ui/gage/TimeGage.h"

#include <algorithm>
#include <cmath>

#include "engine/display/Image.h"
#include "game/conf/GameConfig.h"
#include "game/lang/Translations.h"

namespace pairora {

TimeGage::TimeGage(int newWidth, int newHeight) : DrawnGage(newWidth, newHeight) {}

void TimeGage::setMaxValue(int value) {
  maxValue_ = value;
  update();
}

long long TimeGage::secondsText(double value) {
  // Time left cannot be negative; a value past the end still reads 0.
  return std::max(0LL, static_cast<long long>(std::floor(value + 0.999)));
}

float TimeGage::barWidth() const { return clipWidth(barClip_); }

void TimeGage::build() {
  const int w = declaredWidth();
  auto back = addChild(std::make_shared<eng::Image>(
      ownRoundRect(w, BAR_HEIGHT, 0x000000, 0.7, 30, GameConfig::TEXT_BLACK, 6)));
  back->setY(BAR_TOP);
  barClip_ = addChild(std::make_shared<eng::Sprite>());
  barClip_->setY(BAR_TOP);
  barClip_->addChild(std::make_shared<eng::Image>(
      ownRoundRect(w, BAR_HEIGHT, BAR_COLOR, 1, 30, GameConfig::TEXT_BLACK, 6)));
  addChild(makeText(float(w), float(BAR_TOP), tr("TIME"), "plain", 27, GameConfig::TEXT_BLACK));
  valueText_ = addChild(makeText(float(w), float(BAR_HEIGHT), "", "stroke", 27, 0xFFFFFF));
  valueText_->setY(TEXT_CENTRE_Y - BAR_HEIGHT / 2.0f);
}

void TimeGage::draw() {
  clipToShare(*barClip_, showingValue, maxValue_, float(declaredWidth()), float(BAR_HEIGHT));
  valueText_->setText(std::to_string(secondsText(showingValue)));
}

}  // namespace pairora
