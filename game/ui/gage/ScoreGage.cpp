#include "game/ui/gage/ScoreGage.h"

#include <cmath>

#include "engine/display/Image.h"
#include "game/conf/GameConfig.h"
#include "game/helper/StringHelper.h"
#include "game/lang/Translations.h"

namespace pairora {

ScoreGage::ScoreGage(int newWidth, int newHeight) : DrawnGage(newWidth, newHeight) {}

void ScoreGage::build() {
  const int w = declaredWidth();
  auto bar = addChild(std::make_shared<eng::Image>(ownRoundRect(w, BAR_HEIGHT, 0x000000, 0.7, 40)));
  bar->setY(BAR_TOP);
  addChild(makeText(float(w), float(BAR_TOP), tr("SCORE"), "plain", 27, GameConfig::TEXT_BLACK));
  valueText_ = addChild(makeText(float(w), float(BAR_HEIGHT), "", "stroke", 27, 0xFFFFFF,
                                 eng::HAlign::Center, eng::VAlign::Top));
  valueText_->setY(VALUE_TOP);
}

void ScoreGage::draw() {
  valueText_->setText(StringHelper::getDigitString(std::floor(showingValue), 3));
}

}  // namespace pairora
