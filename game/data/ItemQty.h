#pragma once
// An item id with a quantity: the common form of prices (negative), gains and rewards.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace pairora {

class Item;

struct ItemQty {
  int itemID = 0;
  int qty = 0;

  // The item id in decimal: the key of the player's item log of the same item.
  std::string key() const { return std::to_string(itemID); }
  // The catalog item, or null for an id outside the table.
  const Item* item() const;
  nlohmann::json toObj() const;

  bool operator==(const ItemQty&) const = default;
};

}  // namespace pairora
