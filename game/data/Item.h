#pragma once
// The built-in item table: the economy's counters (coins, rubies, hearts), experience and the
// seven consumable items a player can take into a game.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "game/data/Data.h"

namespace pairora {

class Item : public Data {
 public:
  static constexpr int COIN_ID = 1;
  static constexpr int RUBY_ID = 2;
  static constexpr int HEART_ID = 3;
  static constexpr int XP_ID = 5;

  // Every item in table order; built on first use.
  static const std::vector<Item>& all();
  // The item with that id, or null.
  static const Item* find(int id);
  // The consumable items (ids above 100) in table order.
  static const std::vector<const Item*>& sellings();
  // An item from an object with "id", "name", "tKey", "price" and "detail"; missing or mistyped
  // members take 0 or the empty text.
  static Item create(const nlohmann::json& record);

  Item() = default;
  Item(int id, std::string name, std::string tKey, int price, std::string detail);

  // Name of the item's picture in the item atlas.
  const std::string& tKey() const { return tKey_; }
  // Coins charged when the item is taken into a game and none is held.
  int price() const { return price_; }
  const std::string& detail() const { return detail_; }

 private:
  std::string tKey_;
  int price_ = 0;
  std::string detail_;
};

}  // namespace pairora
