#include "game/data/Item.h"

#include <map>
#include <nlohmann/json.hpp>

#include "game/core/object/JsonReader.h"
#include "game/data/ItemQty.h"
#include "game/lang/Translations.h"

namespace pairora {

Item::Item(int id_, std::string name_, std::string tKey, int price, std::string detail)
    : Data{id_, std::move(name_), 1},
      tKey_(std::move(tKey)),
      price_(price),
      detail_(std::move(detail)) {}

const std::vector<Item>& Item::all() {
  static const std::vector<Item> table{
      {COIN_ID, "게임머니", "coinItem", 0, ""},
      {RUBY_ID, "루비", "rubyItem", 0, ""},
      {HEART_ID, "하트", "heartItem", 0, ""},
      {XP_ID, "XP", "xpItem", 0, ""},
      {101, "라파의 콤보", "easyComboItem", 600, N_("Easy combo for 20 seconds.")},
      {102, "토보의 안경", "scopeItem", 300, N_("Shows all cards for 3 seconds.")},
      {103, "케미의 시계", "timerItem", 600, N_("Playtime increases 10 seconds.")},
      {104, "웰라의 피버", "feverPlusItem", 1000, N_("Fever duration increases 1 second.")},
      {105, "포포의 마술", "magicWandItem", 800, N_("Shows the hidden card for 5 seconds.")},
      {106, "브레인 피버", "feverItem", 1000, N_("Gives fever time for 3 seconds.")},
      {107, "판도라 상자", "pandorahItem", 600, N_("A random item will be given.")},
  };
  return table;
}

const Item* Item::find(int id) {
  static const std::map<int, const Item*> byId = [] {
    std::map<int, const Item*> m;
    for (const Item& item : all()) m.emplace(item.id, &item);
    return m;
  }();
  auto it = byId.find(id);
  return it == byId.end() ? nullptr : it->second;
}

const std::vector<const Item*>& Item::sellings() {
  static const std::vector<const Item*> list = [] {
    std::vector<const Item*> v;
    for (const Item& item : all())
      if (item.id > 100) v.push_back(&item);
    return v;
  }();
  return list;
}

Item Item::create(const nlohmann::json& record) {
  JsonReader read(record, "an item");
  return Item(read.integerOr("id", 0), read.textOr("name", ""), read.textOr("tKey", ""),
              read.integerOr("price", 0), read.textOr("detail", ""));
}

const Item* ItemQty::item() const { return Item::find(itemID); }

nlohmann::json ItemQty::toObj() const { return {{"itemID", itemID}, {"qty", qty}}; }

}  // namespace pairora
