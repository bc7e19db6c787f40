#pragma once
// How many of one item kind the player holds. Its id and key are the item id in decimal.
#include <memory>

#include "game/log/Log.h"

namespace pairora {

class Item;
class JsonReader;

class ItemLog : public Log {
 public:
  ItemLog(int itemID, int qty);
  // From an object with "itemID" and "qty" (0 when absent or of another type).
  static std::shared_ptr<ItemLog> create(const nlohmann::json& record);
  // The same through a reader that notes what is missing or mistyped; null then.
  static std::shared_ptr<ItemLog> read(JsonReader& record);

  int itemID() const { return itemID_; }
  int qty() const { return qty_; }
  void setQty(int qty) { qty_ = qty; }
  std::string key() const override { return std::to_string(itemID_); }
  std::string className() const override { return "ItemLog"; }
  // Null for an id outside the catalog.
  const Item* item() const;
  // Exactly {"itemID", "qty"}.
  nlohmann::json toObj() const override;

 private:
  int itemID_;
  int qty_;
};

using ItemLogPtr = std::shared_ptr<ItemLog>;

}  // namespace pairora
