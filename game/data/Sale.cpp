#include "game/data/Sale.h"

#include "game/data/Item.h"

namespace pairora {

namespace {
constexpr int NO_PRICE = 0;
}  // namespace

Sale::Sale(std::string name_, int itemID, int qty, int priceItemID, int priceItemQty)
    : Data{0, std::move(name_), 1},
      itemID_(itemID),
      qty_(qty),
      priceItemID_(priceItemID),
      priceItemQty_(priceItemQty) {}

const std::vector<Sale>& Sale::forCoinShop() {
  static const std::vector<Sale> list{
      {"게임머니 5000", Item::COIN_ID, 5000, Item::RUBY_ID, -10},
      {"게임머니 11000", Item::COIN_ID, 11000, Item::RUBY_ID, -20},
      {"게임머니 20000", Item::COIN_ID, 20000, Item::RUBY_ID, -50},
      {"게임머니 30000", Item::COIN_ID, 30000, Item::RUBY_ID, -100},
      {"게임머니 40000", Item::COIN_ID, 40000, Item::RUBY_ID, -500},
  };
  return list;
}

const std::vector<Sale>& Sale::forHeartShop() {
  static const std::vector<Sale> list{
      {"하트 5개", Item::HEART_ID, 5, Item::RUBY_ID, -5},
      {"하트 11개", Item::HEART_ID, 11, Item::RUBY_ID, -10},
      {"하트 23개", Item::HEART_ID, 23, Item::RUBY_ID, -20},
      {"하트 39개", Item::HEART_ID, 39, Item::RUBY_ID, -30},
      {"하트 56개", Item::HEART_ID, 56, Item::RUBY_ID, -40},
  };
  return list;
}

const std::vector<Sale>& Sale::forRubyShop() {
  static const std::vector<Sale> list{
      {"루비 5개", Item::RUBY_ID, 5, NO_PRICE, 0},   {"루비 11개", Item::RUBY_ID, 11, NO_PRICE, 0},
      {"루비 23개", Item::RUBY_ID, 23, NO_PRICE, 0}, {"루비 39개", Item::RUBY_ID, 39, NO_PRICE, 0},
      {"루비 56개", Item::RUBY_ID, 56, NO_PRICE, 0},
  };
  return list;
}

const Item* Sale::item() const { return Item::find(itemID_); }

const Item* Sale::priceItem() const { return hasPrice() ? Item::find(priceItemID_) : nullptr; }

}  // namespace pairora
