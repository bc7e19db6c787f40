#include "game/ui/window/CostSymbol.h"

#include <algorithm>
#include <cmath>

#include "game/conf/GameConfig.h"

namespace pairora {

CostSymbol::CostSymbol(int newWidth, int newHeight, eng::ImagePtr iconImg, const std::string& text,
                       float size)
    : Panel(newWidth, newHeight), icon_(std::move(iconImg)) {
  float iconWidth = 0;
  if (icon_) {
    iconWidth = icon_->width();
    icon_->alignPivot();
    icon_->setPosition(iconWidth / 2, float(newHeight) / 2);
    addChild(icon_);
  }
  const float boxWidth = std::max(0.0f, float(newWidth) - iconWidth);
  text_ = std::make_shared<eng::TextField>(boxWidth, float(newHeight), text, "plain", size,
                                           GameConfig::TEXT_COLOR);
  text_->setHAlign(eng::HAlign::Left);
  text_->setVAlign(eng::VAlign::Center);
  text_->setTouchable(false);
  text_->setX(iconWidth + TEXT_GAP);
  // The box ends with the drawn text, so the symbol is only as wide as what it shows.
  text_->setWidth(std::min(boxWidth, std::ceil(text_->textBounds().right())));
  addChild(text_);
}

float CostSymbol::netWidth() const { return text_->x() + text_->textBounds().width; }

}  // namespace pairora
