#include "game/ui/symbol/EquippedItemSymbol.h"

#include "game/helper/DisplayObjectHelper.h"
#include "game/manager/media/GameAssetManager.h"

namespace pairora {

std::shared_ptr<EquippedItemSymbol> EquippedItemSymbol::make(
    const Item& item, UseFunc useFunc, EventManager::TouchFunc touchBeganFunc) {
  return std::make_shared<EquippedItemSymbol>(item, std::move(useFunc), std::move(touchBeganFunc));
}

EquippedItemSymbol::EquippedItemSymbol(Item item, UseFunc useFunc,
                                       EventManager::TouchFunc touchBeganFunc)
    : Panel(SIZE, SIZE),
      item_(std::move(item)),
      useFunc_(std::move(useFunc)),
      touchBeganFunc_(std::move(touchBeganFunc)) {
  setPivot(SIZE / 2.0f, SIZE / 2.0f);
}

EquippedItemSymbol::~EquippedItemSymbol() = default;

void EquippedItemSymbol::addedToStage() {
  Panel::addedToStage();
  auto picture = std::make_shared<eng::Image>(
      GameAssetManager::current().itemAssetHelper().getTexture(item_.tKey()));
  picture->alignPivot();
  picture->setPosition(SIZE / 2.0f, SIZE / 2.0f);
  addChild(picture);

  buttonTexture_ = DisplayObjectHelper::makeRoundRectTexture(SIZE, SIZE, 0x000000, 0, 0);
  button_ = addChild(std::make_shared<eng::Button>(buttonTexture_));
  EventManager::current().addTouchEvent_3(
      touches_, *button_,
      [this](eng::Event&) {
        if (useFunc_) useFunc_(*this);
      },
      touchBeganFunc_);
  enabled(enabled_);
}

void EquippedItemSymbol::removedFromStage() {
  touches_.clear();
  Panel::removedFromStage();
  button_.reset();
  if (buttonTexture_) buttonTexture_->dispose();
  buttonTexture_.reset();
}

void EquippedItemSymbol::enabled(bool on) {
  enabled_ = on;
  setTouchable(on);
  setAlpha(on ? 1.0f : DISABLED_ALPHA);
}

}  // namespace pairora
