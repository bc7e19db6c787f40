#pragma once
// One item of the prepare panel's grid: a white card (yellow while chosen) with the item's
// picture, its coin price along the bottom and, at the top right, how many the player holds
// (shown only when above 0). A tap on it is reported to its owner.
#include <functional>
#include <memory>

#include "engine/display/Button.h"
#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"
#include "game/toolkit/EventManager.h"
#include "game/toolkit/ListSymbol.h"

namespace pairora {

class Item;
class AssetHelper;

class ItemSymbol : public ListSymbol {
 public:
  static constexpr int WIDTH = 145;
  static constexpr int HEIGHT = 135;
  static constexpr std::uint32_t CARD = 0xFFFFFF;
  static constexpr std::uint32_t CHOSEN = 0xFFE14D;

  using Select = std::function<void(ItemSymbol&)>;

  // readyAssets: the ready page's atlas (the coin icon); itemAssets: the item atlas. Both
  // outlive the symbol's stay on the stage.
  static std::shared_ptr<ItemSymbol> make(const Item& item, bool selected, int logQty,
                                          AssetHelper* readyAssets, AssetHelper* itemAssets,
                                          Select select, EventManager::TouchFunc click);

  ItemSymbol(const Item& item, bool selected, int logQty, AssetHelper* readyAssets,
             AssetHelper* itemAssets, Select select, EventManager::TouchFunc click);

  const Item& item() const { return *item_; }
  bool selected() const { return selected_; }
  void setSelected(bool on);
  int logQty() const { return logQty_; }
  // Rewrites the held quantity (shown when above 0).
  void show(int logQty);
  void showQty(bool shown);
  // The tap, as a trigger of the card gives it (also for tests).
  void tap();

  const eng::ButtonPtr& card() const { return card_; }
  const eng::TextFieldPtr& qtyText() const { return qtyText_; }

 protected:
  void addedToStage() override;
  void removedFromStage() override;

 private:
  const Item* item_;
  bool selected_;
  int logQty_;
  AssetHelper* readyAssets_;
  AssetHelper* itemAssets_;
  Select select_;
  EventManager::TouchFunc click_;
  eng::TexturePtr white_, yellow_, badge_;
  eng::ButtonPtr card_;
  eng::SpritePtr qtyBadge_;  // the held quantity in white on a dark badge
  eng::TextFieldPtr qtyText_;
};

using ItemSymbolPtr = std::shared_ptr<ItemSymbol>;

}  // namespace pairora
