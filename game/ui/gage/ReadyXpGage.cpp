#include "game/ui/gage/ReadyXpGage.h"

#include <algorithm>
#include <cmath>

#include "engine/display/Image.h"
#include "game/lobby/Upgrades.h"
#include "game/toolkit/asset/AssetHelper.h"

namespace pairora {

ReadyXpGage::ReadyXpGage(int width, int height, AssetHelper* assetHelper)
    : DrawnGage(width, height), assetHelper_(assetHelper) {}

void ReadyXpGage::build() {
  const int w = declaredWidth(), h = declaredHeight();
  addChild(std::make_shared<eng::Image>(ownRoundRect(w, h, 0x25373E, 1, h)));
  // The bar runs in from the left behind a clip as wide as the gauge.
  auto clip = addChild(std::make_shared<eng::Sprite>());
  clip->setClipRect(eng::Rect(0, 0, float(w), float(h)));
  bar_ = clip->addChild(std::make_shared<eng::Sprite>());
  bar_->addChild(std::make_shared<eng::Image>(ownRoundRect(w, h, 0x00E4FF, 1, h)));
  valueText_ = addChild(makeText(float(w), float(h), "", "stroke", 24, 0xFFFFFF));
  if (assetHelper_) {
    if (eng::TexturePtr texture = assetHelper_->getTexture("ready_xp_icon.png")) {
      auto icon = addChild(std::make_shared<eng::Image>(texture));
      icon->alignPivot();
      icon->setScale(ICON_SCALE);
      icon->setPosition(0, float(h) / 2);
    }
  }
  levelText_ = addChild(makeText(56, float(h), "", "stroke", 30, 0xFFFFFF));
  levelText_->setPosition(-28, 0);
}

void ReadyXpGage::draw() {
  const XpProgress shown = XpProgress::of(static_cast<long long>(std::floor(showingValue)));
  levelText_->setText(std::to_string(shown.level));
  valueText_->setText(std::to_string(shown.percent) + "%");
  const float end = BAR_START + (BAR_END - BAR_START) * static_cast<float>(shown.progress);
  bar_->setX(end - float(declaredWidth()));
}

float ReadyXpGage::barEnd() const { return bar_ ? bar_->x() + float(declaredWidth()) : 0; }

void ReadyXpGage::removedFromStage() {
  bar_.reset();
  levelText_.reset();
  DrawnGage::removedFromStage();
}

}  // namespace pairora
