#pragma once
// The shop: the offers of one shop (the ruby packs, coins for rubies or hearts for rubies) in a
// grid of two columns under a header naming the shop; the content shows half a second after the
// window opens. Buying with rubies needs the price in rubies (absolute values): then the record
// takes the gain and the price, hearts bought also count as spendable hearts, the record is saved
// with the progress window up, and the lobby's counters follow. Without enough rubies the player
// is asked to move to the ruby shop, which then replaces this one. A ruby pack adds its rubies
// and is saved the same way. The window stays open after a purchase.
//
// A purchase whose save failed stays in the record (its next save sends it) and the player is
// told so: tapping the same offer again saves it again instead of buying it again, so that one
// purchase is one pack and one charge (FacebookMe::unsavedPurchases).
#include <string>
#include <vector>

#include "game/data/Sale.h"
#include "game/toolkit/ListSymbolContainer.h"
#include "game/ui/window/Window.h"
#include "game/ui/window/WindowServices.h"

namespace pairora {

class ShopWindow : public Window {
 public:
  static constexpr const char* RUBY_SHOP = "rubyShop";
  static constexpr const char* COIN_SHOP = "coinShop";
  static constexpr const char* HEART_SHOP = "heartShop";
  static constexpr int WIDTH = 1220;
  static constexpr int HEIGHT = 640;
  static constexpr double SHOW_DELAY = 0.5;
  static constexpr int GAP = 20;
  static constexpr int LIST_X = 20;
  static constexpr int LIST_Y = 80;

  ShopWindow(int newWidth, int newHeight);
  ~ShopWindow() override;

  // "coinShop", "rubyShop" or "heartShop"; also names the header label (shopName + "HeaderLabel").
  const std::string& shopName() const { return shopName_; }
  void setShopName(std::string name);
  const std::vector<Sale>& sales() const { return sales_; }
  void setSales(std::vector<Sale> sales);
  const WindowServices& services() const { return services_; }
  void setServices(WindowServices services) { services_ = std::move(services); }

  // The rows, while the window is shown.
  const ListSymbolContainerPtr& list() const { return list_; }
  // What the buy button of an offer does.
  void buy(const Sale& sale);
  // The offer as the record's unsaved purchases name it.
  static std::string purchaseKey(const Sale& sale);

 protected:
  void show() override;
  void removedFromStage() override;

 private:
  void askForRubyShop();
  void moveToRubyShop();

  std::string shopName_;
  std::vector<Sale> sales_;
  WindowServices services_;
  ListSymbolContainerPtr list_;
};

using ShopWindowPtr = std::shared_ptr<ShopWindow>;

}  // namespace pairora
