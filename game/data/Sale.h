#pragma once
// The fixed offers of the three shops.
#include <string>
#include <vector>

#include "game/data/Data.h"
#include "game/data/ItemQty.h"

namespace pairora {

class Item;

class Sale : public Data {
 public:
  // Each list is built once; the same object is returned afterwards.
  static const std::vector<Sale>& forCoinShop();
  static const std::vector<Sale>& forHeartShop();
  static const std::vector<Sale>& forRubyShop();

  Sale(std::string name, int itemID, int qty, int priceItemID, int priceItemQty);

  int itemID() const { return itemID_; }
  int qty() const { return qty_; }
  // 0 for an offer without a price (the ruby packs).
  int priceItemID() const { return priceItemID_; }
  // Negative: the price as an item-log change.
  int priceItemQty() const { return priceItemQty_; }

  ItemQty gain() const { return {itemID_, qty_}; }
  ItemQty cost() const { return {priceItemID_, priceItemQty_}; }
  bool hasPrice() const { return priceItemID_ != 0; }
  const Item* item() const;
  // Null for an offer without a price.
  const Item* priceItem() const;

 private:
  int itemID_;
  int qty_;
  int priceItemID_;
  int priceItemQty_;
};

}  // namespace pairora
