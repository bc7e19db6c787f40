#include "game/log/ItemLog.h"

#include <nlohmann/json.hpp>

#include "game/core/object/ObjRead.h"
#include "game/data/Item.h"

namespace pairora {

ItemLog::ItemLog(int itemID, int qty) : itemID_(itemID), qty_(qty) { id_ = std::to_string(itemID); }

std::shared_ptr<ItemLog> ItemLog::create(const nlohmann::json& record) {
  return std::make_shared<ItemLog>(obj::readInt(record, "itemID"), obj::readInt(record, "qty"));
}

const Item* ItemLog::item() const { return Item::find(itemID_); }

nlohmann::json ItemLog::toObj() const {
  nlohmann::json o = nlohmann::json::object();
  o["itemID"] = itemID_;
  o["qty"] = qty_;
  return o;
}

}  // namespace pairora
