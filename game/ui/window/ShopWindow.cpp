#include "game/ui/window/ShopWindow.h"

#include "engine/display/Image.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/log/FacebookMe.h"
#include "game/log/PlayerEconomy.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/window/NewConfirmWindow.h"
#include "game/ui/window/PanelHeader.h"
#include "game/ui/window/PlayerSave.h"
#include "game/ui/window/ShopSymbol.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora {

ShopWindow::ShopWindow(int newWidth, int newHeight)
    : Window(newWidth, newHeight,
             std::vector<std::string>{"shopWindow_new.png", "popUpWindow.png"}),
      list_(std::make_shared<ListSymbolContainer>(ListSymbolContainer::VERTICAL, 2, GAP, GAP)) {
  list_->setPosition(LIST_X, LIST_Y);
}

ShopWindow::~ShopWindow() = default;

void ShopWindow::setShopName(std::string name) { shopName_ = std::move(name); }

void ShopWindow::setSales(std::vector<Sale> sales) { sales_ = std::move(sales); }

void ShopWindow::show() {
  if (closing()) return;  // closed while its atlases loaded
  const int w = declaredWidth();
  const int h = declaredHeight();
  AssetHelper& atlas = assetHelper();
  addChild(std::make_shared<eng::Image>(
      own(DisplayObjectHelper::makeRoundRectTexture(w, h, 0x000000, 0.75, 40))));
  auto header = addChild(std::make_shared<PanelHeader>(
      w, atlas, "confirmWindowHeaderLeft.png", "confirmWindowHeaderMid.png",
      "confirmWindowHeaderRight.png", shopName_ + "HeaderLabel", "closeBtn"));
  if (header->closeBtn()) wire(*header->closeBtn(), [this] { close(); });

  addChild(list_);
  AssetHelper& items = GameAssetManager::current().itemAssetHelper();
  // The rows live only while this window is shown (the list is emptied as it leaves).
  for (const Sale& sale : sales_) {
    list_->addSymbol(ShopSymbol::make(
        ShopSymbol::WIDTH, ShopSymbol::HEIGHT, atlas, items, sale,
        [this](const Sale& bought) { buy(bought); },
        [this](eng::TouchEvent& e) {
          if (host())
            host()->onButtonTouchBegan(e);
          else
            e.stopPropagation();
        }));
  }
  showAfterDelay(SHOW_DELAY);
}

void ShopWindow::removedFromStage() {
  // The rows go with this showing; the list itself is kept for the next one.
  list_->clear();
  removeChild(list_);
  Window::removedFromStage();
}

void ShopWindow::buy(const Sale& sale) {
  if (closing() || stage() == nullptr) return;
  const std::shared_ptr<FacebookMe> me = services_.me();
  if (!me) return;
  // A purchase whose save failed is saved again, as the same purchase: one pack, one charge.
  const std::string key = purchaseKey(sale);
  const bool again = me->unsavedPurchases.count(key) > 0;
  if (!again) {
    if (sale.hasPrice() && !PlayerEconomy::canPay(*me, sale.cost())) {
      askForRubyShop();
      return;
    }
    PlayerEconomy::buySale(*me, sale);
    me->unsavedPurchases.insert(key);
  }
  const std::weak_ptr<FacebookMe> player = me;
  saveWhileWaiting(
      host(), me,
      [refresh = services_.refreshGages, player] {
        // Saved: every purchase the record held is on the backend now.
        if (auto p = player.lock()) p->unsavedPurchases.clear();
        if (refresh) refresh();
      },
      // The purchase stays in the record and goes with its next save: the counters show it,
      // and the next tap on it saves it instead of buying again.
      [refresh = services_.refreshGages] {
        if (refresh) refresh();
      },
      WindowTexts::PURCHASE_NOT_SAVED);
}

std::string ShopWindow::purchaseKey(const Sale& sale) {
  return std::to_string(sale.itemID()) + ":" + std::to_string(sale.qty()) + ":" +
         std::to_string(sale.cost().itemID) + ":" + std::to_string(sale.cost().qty);
}

void ShopWindow::askForRubyShop() {
  if (!host()) return;
  std::weak_ptr<DisplayObject> weak = ptr();
  host()->openWindow(std::make_shared<NewConfirmWindow>(tr(WindowTexts::NOT_ENOUGH_RUBIES), [weak] {
    if (auto self = std::static_pointer_cast<ShopWindow>(weak.lock())) self->moveToRubyShop();
  }));
}

void ShopWindow::moveToRubyShop() {
  IWindowHost* const where = host();
  // A shop of its own: this one fades out beneath it.
  auto rubyShop = std::make_shared<ShopWindow>(WIDTH, HEIGHT);
  rubyShop->setShopName(RUBY_SHOP);
  rubyShop->setSales(Sale::forRubyShop());
  rubyShop->setServices(services_);
  close();
  if (where) where->openWindow(rubyShop);
}

}  // namespace pairora
