#pragma once
// One item taken into the game, in the column beside the board: the item's picture under a
// transparent button; a tap reports the use through the symbol's use function, after the
// touch-down function (the screen's click) has run.
#include <functional>
#include <memory>

#include "engine/core/Connection.h"
#include "engine/display/Button.h"
#include "engine/display/Image.h"
#include "game/data/Item.h"
#include "game/toolkit/EventManager.h"
#include "game/toolkit/Panel.h"

namespace pairora {

class EquippedItemSymbol : public Panel {
 public:
  // What a tap on the symbol does (the game page uses the item).
  using UseFunc = std::function<void(EquippedItemSymbol&)>;

  static constexpr int SIZE = 140;
  static constexpr float DISABLED_ALPHA = 0.5f;

  static std::shared_ptr<EquippedItemSymbol> make(const Item& item, UseFunc useFunc,
                                                  EventManager::TouchFunc touchBeganFunc = nullptr);

  EquippedItemSymbol(Item item, UseFunc useFunc, EventManager::TouchFunc touchBeganFunc = nullptr);
  ~EquippedItemSymbol() override;

  const Item& item() const { return item_; }

  // Takes touches (opacity 1) or not (opacity 0.5).
  void enabled(bool on = true);
  bool isEnabled() const { return enabled_; }

  const eng::ButtonPtr& button() const { return button_; }

 protected:
  void addedToStage() override;
  void removedFromStage() override;

 private:
  Item item_;
  UseFunc useFunc_;
  EventManager::TouchFunc touchBeganFunc_;
  eng::Connections touches_;  // the button's wiring while on the stage
  bool enabled_ = true;
  eng::ButtonPtr button_;
  eng::TexturePtr buttonTexture_;
};

using EquippedItemSymbolPtr = std::shared_ptr<EquippedItemSymbol>;

}  // namespace pairora
