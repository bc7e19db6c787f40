// The shop: its rows, buying for rubies and ruby packs, the question that moves to the ruby
// shop, and what a failed save leaves.
#include <gtest/gtest.h>

#include "WindowsFixture.h"
#include "engine/text/TextField.h"
#include "game/data/Item.h"
#include "game/data/Sale.h"
#include "game/helper/DisplayObjectHelper.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/page/ReadyPage.h"
#include "game/ui/window/AlertWindow.h"
#include "game/ui/window/NewConfirmWindow.h"
#include "game/ui/window/ShopSymbol.h"
#include "game/ui/window/ShopWindow.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora::windows_test {
namespace {

class ShopWindowTest : public WindowsTest {
 protected:
  // Opens a shop as the lobby's buttons do and lets its content show.
  ShopWindow& openShop(const std::string& name, const std::vector<Sale>& sales) {
    ui.openShopWindow(name, sales);
    run(ShopWindow::SHOW_DELAY + 0.1);
    return *ui.shopWindow();
  }
  static std::vector<ShopSymbol*> rows(const ShopWindow& shop) {
    std::vector<ShopSymbol*> out;
    for (const auto& child : shop.list()->children())
      out.push_back(dynamic_cast<ShopSymbol*>(child.get()));
    return out;
  }
  static std::string quantityOf(const ShopSymbol& row) {
    return dynamic_cast<const eng::TextField*>(find(row, "quantity"))->text();
  }
};

TEST_F(ShopWindowTest, TheRowsFillTwoColumnsAndShowHalfASecondAfterOpening) {
  signIn();
  ui.openShopWindow(ShopWindow::COIN_SHOP, Sale::forCoinShop());
  step(0);
  step(0);  // its atlases
  ShopWindow& shop = *ui.shopWindow();
  ASSERT_EQ(shop.list()->numChildren(), 5);
  EXPECT_FALSE(shop.list()->visible());
  run(0.45);
  EXPECT_FALSE(shop.list()->visible());
  run(0.1);
  EXPECT_TRUE(shop.list()->visible());
  shot("shop_coin");

  const auto all = rows(shop);
  for (int i = 0; i < 5; ++i) {
    const eng::Rect at = all[std::size_t(i)]->getBounds(&shop);
    EXPECT_EQ(at.x, 20 + (i % 2) * 600) << i;
    EXPECT_EQ(at.y, 80 + (i / 2) * 180) << i;
  }
  // 40000 coins for 500 rubies: the quantity in plain digits, the price on the button without
  // its sign.
  EXPECT_EQ(quantityOf(*all[4]), "X40000");
  EXPECT_EQ(all[4]->sale().cost(), (ItemQty{Item::RUBY_ID, -500}));
  ASSERT_TRUE(all[4]->buyBtn());
  const eng::Pixels face = all[4]->buyBtn()->upState()->pixels();
  const eng::TexturePtr unsigned500 = DisplayObjectHelper::makeCostBtnTexture(
      shop.assetHelper(), ShopSymbol::BUY_BUTTON, ItemQty{Item::RUBY_ID, 500},
      &GameAssetManager::current().itemAssetHelper());
  const eng::TexturePtr plain =
      DisplayObjectHelper::makeCostBtnTexture(shop.assetHelper(), ShopSymbol::BUY_BUTTON);
  EXPECT_EQ(face.data, unsigned500->pixels().data);
  EXPECT_NE(face.data, plain->pixels().data);
  unsigned500->dispose();
  plain->dispose();
}

TEST_F(ShopWindowTest, ExactlyThePriceInRubiesBuysAndOneFewerAsksForTheRubyShop) {
  signIn()->setRuby(10);
  ShopWindow& shop = openShop(ShopWindow::COIN_SHOP, Sale::forCoinShop());
  tapOn(*rows(shop)[0]->buyBtn());  // 5000 coins for 10 rubies
  EXPECT_EQ(me->ruby(), 0);
  EXPECT_EQ(me->coin(), 5000);
  EXPECT_TRUE(progressShown());
  ASSERT_EQ(client->unanswered(), 1u);
  EXPECT_EQ(client->lastBody()["private_data"]["itemLogs"],
            me->toPrivateObj()["itemLogs"]);  // the whole record, absolute values

  // Nothing reaches the shop while the save runs.
  tapOn(*rows(shop)[0]->buyBtn());
  EXPECT_EQ(me->coin(), 5000);
  client->succeed();
  run(0.3);
  EXPECT_FALSE(progressShown());
  EXPECT_EQ(topWindow(), &shop) << "the shop stays open to buy again";

  me->setRuby(9);
  tapOn(*rows(shop)[0]->buyBtn());
  auto* question = top<NewConfirmWindow>();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->shownText(), WindowTexts::NOT_ENOUGH_RUBIES);
  EXPECT_EQ(me->ruby(), 9);
  EXPECT_EQ(me->coin(), 5000);
  EXPECT_EQ(client->sent.size(), 1u) << "nothing saved";
}

TEST_F(ShopWindowTest, YesInTheRubyQuestionShowsTheRubyShopWhileTheOtherFadesOut) {
  signIn()->setRuby(0);
  ShopWindow& heartShop = openShop(ShopWindow::HEART_SHOP, Sale::forHeartShop());
  tapOn(*rows(heartShop)[0]->buyBtn());
  run(0.3);
  shot("shop_not_enough_rubies");
  tapOn(*find(*topWindow(), "yes_btn"));
  step(1.0 / 60);
  const auto all = windows();
  auto* rubyShop = dynamic_cast<ShopWindow*>(all.back());
  ASSERT_NE(rubyShop, nullptr);
  EXPECT_NE(rubyShop, &heartShop) << "a shop of its own";
  EXPECT_EQ(rubyShop->shopName(), ShopWindow::RUBY_SHOP);
  EXPECT_TRUE(heartShop.closing());
  run(0.3);
  EXPECT_EQ(heartShop.parent(), nullptr);
  run(ShopWindow::SHOW_DELAY);
  ASSERT_EQ(rubyShop->list()->numChildren(), 5);
  shot("shop_ruby");

  // A ruby pack adds its rubies, saved with the progress window up.
  tapOn(*rows(*rubyShop)[1]->buyBtn());  // 11 rubies
  EXPECT_EQ(me->ruby(), 11);
  EXPECT_TRUE(progressShown());
  client->succeed();
  EXPECT_FALSE(progressShown());
}

TEST_F(ShopWindowTest, FiveHeartsBoughtWithFiveStoredMakeTen) {
  signIn();
  ShopWindow& shop = openShop(ShopWindow::HEART_SHOP, Sale::forHeartShop());
  shot("shop_heart");
  tapOn(*rows(shop)[0]->buyBtn());
  EXPECT_EQ(me->heart(), 10);
  EXPECT_EQ(me->ruby(), 0);
  client->succeed();
  EXPECT_EQ(client->lastBody()["heart"], 10);
}

TEST_F(ShopWindowTest, TheCoinShopAfterTheHeartShopShowsOnlyCoinOffers) {
  signIn();
  ShopWindow& shop = openShop(ShopWindow::HEART_SHOP, Sale::forHeartShop());
  shop.close();
  run(0.3);
  ASSERT_EQ(shop.parent(), nullptr);
  EXPECT_EQ(shop.list()->numChildren(), 0) << "rows go with the window";

  openShop(ShopWindow::COIN_SHOP, Sale::forCoinShop());
  const auto all = rows(shop);
  ASSERT_EQ(all.size(), 5u);
  for (const ShopSymbol* row : all) EXPECT_EQ(row->sale().itemID(), Item::COIN_ID);
  EXPECT_EQ(quantityOf(*all[0]), "X5000");
}

TEST_F(ShopWindowTest, AFailedPurchaseIsSavedAgainAsTheSamePurchaseByTheNextTapOnIt) {
  signIn()->setRuby(30);
  ShopWindow& shop = openShop(ShopWindow::COIN_SHOP, Sale::forCoinShop());
  tapOn(*rows(shop)[0]->buyBtn());
  client->fail();
  EXPECT_FALSE(progressShown());
  auto* alert = top<AlertWindow>();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->shownText(), tr(WindowTexts::PURCHASE_NOT_SAVED));
  run(0.3);
  shot("shop_save_failed");
  EXPECT_EQ(me->coin(), 5000) << "the purchase stays";
  EXPECT_EQ(me->ruby(), 20);
  tapOn(*find(*alert, "ok_btn"));
  run(0.3);
  EXPECT_EQ(topWindow(), &shop);

  // The same offer again: the same purchase saved again, nothing bought twice.
  tapOn(*rows(shop)[0]->buyBtn());
  EXPECT_TRUE(progressShown());
  client->succeed();
  EXPECT_EQ(me->coin(), 5000);
  EXPECT_EQ(me->ruby(), 20);
  const nlohmann::json sent = client->lastBody()["private_data"]["itemLogs"];
  EXPECT_EQ(sent, me->toPrivateObj()["itemLogs"]);
  EXPECT_TRUE(me->unsavedPurchases.empty());

  // Once saved, a tap buys again: a second pack, charged once.
  run(0.3);
  tapOn(*rows(shop)[0]->buyBtn());
  client->succeed();
  EXPECT_EQ(me->coin(), 10000);
  EXPECT_EQ(me->ruby(), 10);
  EXPECT_TRUE(client->unhandled.empty());
}

TEST_F(ShopWindowTest, TheLobbysCountersFollowAPurchaseOnceItIsSaved) {
  signIn()->setRuby(10);
  ui.openPage(ui.readyPage());
  for (int i = 0; i < 200 && ui.currentPage() != ui.readyPage(); ++i) step(1.0 / 60);
  ASSERT_EQ(ui.currentPage(), ui.readyPage());
  run(0.5);
  ReadyPage& lobby = *ui.readyPage();
  ASSERT_EQ(lobby.rubyGage()->currentValue(), 10);

  ShopWindow& shop = openShop(ShopWindow::COIN_SHOP, Sale::forCoinShop());
  tapOn(*rows(shop)[0]->buyBtn());
  EXPECT_EQ(lobby.coinGage()->currentValue(), 0) << "not before the save";
  client->succeed();
  EXPECT_EQ(lobby.coinGage()->currentValue(), 5000);
  EXPECT_EQ(lobby.rubyGage()->currentValue(), 0);
}

}  // namespace
}  // namespace pairora::windows_test
