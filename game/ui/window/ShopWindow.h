#pragma once
// The shop: the offers of one shop. A stub of its class for now.
#include <string>
#include <utility>
#include <vector>

#include "game/data/Sale.h"
#include "game/ui/window/Window.h"

namespace pairora {

class ShopWindow : public Window {
 public:
  ShopWindow(int newWidth, int newHeight) : Window(newWidth, newHeight) {}

  // "coinShop", "rubyShop" or "heartShop".
  const std::string& shopName() const { return shopName_; }
  void setShopName(std::string name) { shopName_ = std::move(name); }
  const std::vector<Sale>& sales() const { return sales_; }
  void setSales(std::vector<Sale> sales) { sales_ = std::move(sales); }

 private:
  std::string shopName_;
  std::vector<Sale> sales_;
};

}  // namespace pairora
