#include "game/ui/window/ShopWindow.h"

#include "game/data/Sale.h"

namespace pairora {

ShopWindow::ShopWindow(int newWidth, int newHeight) : Window(newWidth, newHeight) {}

ShopWindow::~ShopWindow() = default;

void ShopWindow::setShopName(std::string name) { shopName_ = std::move(name); }

void ShopWindow::setSales(std::vector<Sale> sales) { sales_ = std::move(sales); }

}  // namespace pairora
