#include "game/ui/window/LevelUpParts.h"

#include "engine/display/Image.h"
#include "game/data/Sale.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/log/FacebookMe.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/window/IWindowHost.h"
#include "game/ui/window/NewConfirmWindow.h"
#include "game/ui/window/ShopWindow.h"
#include "game/ui/window/WindowServices.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora::levelup {

eng::TexturePtr backTexture(int w, int h) {
  return DisplayObjectHelper::makeRoundRectTexture(w, h, 0xFFFFFF, 1, 40, OUTLINE_COLOR, 4);
}

eng::TextFieldPtr title(const std::string& text) {
  auto field = std::make_shared<eng::TextField>(480, 64, text, "stroke", 56, TITLE_COLOR);
  field->setName("title");
  field->setTouchable(false);
  field->setPosition(120, 20);
  return field;
}

eng::TextFieldPtr levelLine(int level, int maxLevel, float boxWidth) {
  auto field = std::make_shared<eng::TextField>(
      boxWidth, 50, "Lv. " + std::to_string(level) + "/" + std::to_string(maxLevel), "stroke", 40,
      0xFFFFFF);
  field->setName("level");
  field->setTouchable(false);
  return field;
}

std::shared_ptr<CostSymbol> price(long long coins, int w, float y) {
  eng::ImagePtr icon;
  if (eng::TexturePtr coin = GameAssetManager::current().defaultAsset().getTexture("mid_coin")) {
    icon = std::make_shared<eng::Image>(coin);
    icon->setScale(0.8f);
  }
  auto symbol = std::make_shared<CostSymbol>(w, 60, icon, std::to_string(coins), 40);
  symbol->setName("price");
  symbol->setTouchable(false);
  symbol->setPosition((float(w) - symbol->netWidth()) / 2, y);
  return symbol;
}

bool checkCoins(IWindowHost* host, const WindowServices& services, long long coins) {
  const std::shared_ptr<FacebookMe> me = services.me();
  if (me && me->coin() >= coins) return true;
  if (host) {
    host->openWindow(std::make_shared<NewConfirmWindow>(
        tr(WindowTexts::NOT_ENOUGH_COINS_TO_UPGRADE), [openShop = services.openShop] {
          if (openShop) openShop(ShopWindow::COIN_SHOP, Sale::forCoinShop());
        }));
  }
  return false;
}

}  // namespace pairora::levelup
