#include "game/play/ItemEffects.h"

#include "game/conf/GameConfig.h"
#include "game/play/CardGame.h"

namespace pairora {

const std::vector<ItemEffect>& ItemEffects::all() {
  using Gauge = ItemEffect::Gauge;
  static const std::vector<ItemEffect> table = {
      {101, true, Gauge::Fever, [](CardGame& g) { g.lengthenCombo(COMBO_BONUS); }},
      {102, false, Gauge::None, [](CardGame& g) { g.showAllCardsFor(SHOW_ALL_TIME); }},
      {103, true, Gauge::Time, [](CardGame& g) { g.lengthenGame(TIME_BONUS); }},
      {104, true, Gauge::Fever, [](CardGame& g) { g.lengthenFevers(FEVER_BONUS); }},
      {105, false, Gauge::None,
       [](CardGame& g) {
         g.revealColumns(COLUMN_REVEAL_GAP,
                         COLUMN_REVEAL_STAY_SHARE * GameConfig::HINT_CARD_OPEN_DURATION);
       }},
      {106, false, Gauge::None, [](CardGame& g) { g.startItemFever(FEVER_TIME); }},
  };
  return table;
}

const ItemEffect* ItemEffects::find(int itemID) {
  for (const ItemEffect& effect : all())
    if (effect.itemID == itemID) return &effect;
  return nullptr;
}

bool ItemEffects::isAutomatic(int itemID) {
  const ItemEffect* effect = find(itemID);
  return effect && effect->automatic;
}

}  // namespace pairora
