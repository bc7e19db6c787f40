#pragma once
// The shop: the offers of one shop. A stub of its class for now.
#include <string>
#include <vector>

#include "game/ui/window/Window.h"

namespace pairora {

class Sale;

class ShopWindow : public Window {
 public:
  ShopWindow(int newWidth, int newHeight);
  ~ShopWindow() override;

  // "coinShop", "rubyShop" or "heartShop".
  const std::string& shopName() const { return shopName_; }
  void setShopName(std::string name);
  const std::vector<Sale>& sales() const { return sales_; }
  void setSales(std::vector<Sale> sales);

 private:
  std::string shopName_;
  std::vector<Sale> sales_;
};

}  // namespace pairora
