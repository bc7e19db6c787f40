#pragma once
// The ready page's preparation mode: the four player properties with their upgrades at the top,
// the items for the next game below (at most three, a held item free, any other at its coin
// price), the cost of the choice and the description of the item touched last. The choice is
// the player's equippedItemLogs, which the start button and the game read.
#include <memory>
#include <vector>

#include "engine/text/TextField.h"
#include "game/lang/Translations.h"
#include "game/lobby/ItemChoice.h"
#include "game/toolkit/ListSymbolContainer.h"
#include "game/toolkit/Panel.h"
#include "game/ui/symbol/ItemSymbol.h"
#include "game/ui/symbol/PlayerPropSymbol.h"

namespace pairora {

struct LobbyServices;

class PreparePanel : public Panel {
 public:
  static constexpr const char* FIRST_DETAIL = N_("You can have three items to play a game.");
  static constexpr std::uint32_t SUM_RED = 0xFF3B30;

  // services outlives the panel.
  PreparePanel(int w, int h, const LobbyServices& services);

  // The coins the choice costs (0 before the panel is built).
  int sum() const { return choice_ ? choice_->sum() : 0; }
  bool isItemEquipAva() const { return !choice_ || choice_->isItemEquipAva(); }
  // Rebuilds the equipped list and the sum from the choice, and shows them.
  void showSum();
  // A tap on an item symbol.
  void selectItemSymbol(ItemSymbol& symbol);
  // A touch of a property's icon.
  void touchProperty(PlayerPropSymbol& symbol);

  const std::vector<ItemSymbolPtr>& itemSymbols() const { return itemSymbols_; }
  const std::vector<PlayerPropSymbolPtr>& propSymbols() const { return propSymbols_; }
  std::string sumText() const { return sumText_ ? sumText_->text() : ""; }
  std::uint32_t sumColor() const { return sumText_ ? sumText_->color() : 0; }
  std::string detailText() const { return detailText_ ? detailText_->text() : ""; }

 protected:
  void addedToStage() override;
  void removedFromStage() override;

 private:
  void buildUpgrades();
  void buildItems();
  void showProperty(PlayerPropSymbol& symbol);

  const LobbyServices& services_;
  std::shared_ptr<FacebookMe> player_;  // the player the choice is made for, while shown
  std::unique_ptr<ItemChoice> choice_;
  std::shared_ptr<ListSymbolContainer> grid_;
  std::vector<ItemSymbolPtr> itemSymbols_;
  std::vector<PlayerPropSymbolPtr> propSymbols_;
  eng::TextFieldPtr sumText_;
  eng::TextFieldPtr detailText_;
  std::vector<eng::TexturePtr> textures_;
};

using PreparePanelPtr = std::shared_ptr<PreparePanel>;

}  // namespace pairora
