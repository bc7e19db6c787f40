#include "game/ui/gage/MaxComboGage.h"

#include <cmath>

#include "engine/display/Image.h"
#include "game/conf/GameConfig.h"
#include "game/lang/Translations.h"

namespace pairora {

MaxComboGage::MaxComboGage(int newWidth, int newHeight) : DrawnGage(newWidth, newHeight) {}

void MaxComboGage::build() {
  const auto w = float(declaredWidth());
  const auto h = float(declaredHeight());
  addChild(std::make_shared<eng::Image>(
      ownRoundRect(declaredWidth(), declaredHeight(), 0x000000, 0.7, 40)));
  auto label = addChild(
      makeText(LABEL_WIDTH, h, tr("MAX"), "plain", 27, GameConfig::TEXT_BLACK, eng::HAlign::Right));
  label->setX(-float(LABEL_WIDTH + LABEL_GAP));
  valueText_ = addChild(makeText(w, h, "", "stroke", 30, 0xFFFFFF));
}

void MaxComboGage::draw() {
  valueText_->setText(std::to_string(static_cast<long long>(std::floor(showingValue))));
}

}  // namespace pairora
