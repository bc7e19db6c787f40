#include "game/log/ItemLog.h"

#include <nlohmann/json.hpp>

#include "game/core/object/JsonReader.h"
#include "game/data/Item.h"

namespace pairora {

ItemLog::ItemLog(int itemID, int qty) : itemID_(itemID), qty_(qty) { id_ = std::to_string(itemID); }

std::shared_ptr<ItemLog> ItemLog::create(const nlohmann::json& record) {
  // Whatever it holds: what is missing or mistyped takes its default.
  JsonReader fields(record, "an item log");
  return std::make_shared<ItemLog>(fields.integerOr("itemID", 0), fields.integerOr("qty", 0));
}

std::shared_ptr<ItemLog> ItemLog::read(JsonReader& record) {
  const std::optional<int> itemID = record.integer<int>("itemID");
  const int qty = record.integerOr("qty", 0);
  if (!itemID) return nullptr;
  return std::make_shared<ItemLog>(*itemID, qty);
}

const Item* ItemLog::item() const { return Item::find(itemID_); }

nlohmann::json ItemLog::toObj() const {
  nlohmann::json o = nlohmann::json::object();
  o["itemID"] = itemID_;
  o["qty"] = qty_;
  return o;
}

}  // namespace pairora
