#include "game/ui/symbol/PlayerPropSymbol.h"

#include "game/helper/DisplayObjectHelper.h"
#include "game/toolkit/asset/AssetHelper.h"

namespace pairora {

namespace {
constexpr int LOCK_SIZE = 34;
}

PlayerPropSymbol::PlayerPropSymbol(std::string propName, AssetHelper* assetHelper, Touched touched,
                                   EventManager::TouchFunc click)
    : Panel(WIDTH, HEIGHT),
      propName_(std::move(propName)),
      assetHelper_(assetHelper),
      touched_(std::move(touched)),
      click_(std::move(click)) {}

void PlayerPropSymbol::addedToStage() {
  Panel::addedToStage();
  levelText_ = addChild(std::make_shared<eng::TextField>(WIDTH, 32, "", "stroke", 27, 0xFFFFFF));
  levelText_->setHAlign(eng::HAlign::Center);
  levelText_->setTouchable(false);
  icon_ = addChild(std::make_shared<eng::Button>(
      assetHelper_ ? assetHelper_->getTexture(propName_ + "Icon") : nullptr));
  icon_->setName(propName_ + "Icon");
  icon_->setScaleWhenDown(ICON_SCALE_WHEN_DOWN);
  icon_->setPivot(icon_->faceWidth() / 2, icon_->faceHeight() / 2);
  icon_->setPosition(WIDTH / 2.0f, 35 + 110 / 2.0f);
  lockTexture_ =
      DisplayObjectHelper::makeRoundRectTexture(LOCK_SIZE, LOCK_SIZE, 0xE53935, 1, 12, 0xFFFFFF, 3);
  lockBadge_ = addChild(std::make_shared<eng::Image>(lockTexture_));
  lockBadge_->setName("lock");
  lockBadge_->setTouchable(false);
  lockBadge_->setPosition(WIDTH - LOCK_SIZE, 38);
  show(level_, locked_);
  EventManager::current().addTouchEvent_3(
      whileOnStage(), *icon_,
      [this](eng::Event&) {
        if (touched_) touched_(*this);
      },
      click_);
}

void PlayerPropSymbol::show(int level, bool locked) {
  level_ = level;
  locked_ = locked;
  if (levelText_) levelText_->setText("Lv." + std::to_string(level_));
  if (lockBadge_) lockBadge_->setVisible(locked_);
}

void PlayerPropSymbol::removedFromStage() {
  icon_.reset();
  levelText_.reset();
  lockBadge_.reset();
  Panel::removedFromStage();
  if (lockTexture_) lockTexture_->dispose();
  lockTexture_.reset();
}

}  // namespace pairora
