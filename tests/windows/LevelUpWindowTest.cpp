// The two upgrade windows: what they show, the coin check of their yes, and the coin shop
// asked for above them.
#include <gtest/gtest.h>

#include "WindowsFixture.h"
#include "engine/display/Image.h"
#include "engine/text/TextField.h"
#include "game/data/Character.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/window/CharacterLevelUpWindow.h"
#include "game/ui/window/CostSymbol.h"
#include "game/ui/window/NewConfirmWindow.h"
#include "game/ui/window/PlayerLevelUpWindow.h"
#include "game/ui/window/ShopWindow.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora::windows_test {
namespace {

class LevelUpWindowTest : public WindowsTest {
 protected:
  static std::string textOf(const Window& window, const std::string& name) {
    const auto* field = dynamic_cast<const eng::TextField*>(find(window, name));
    return field ? field->text() : "(none)";
  }
  static std::string priceOf(const Window& window) {
    const auto* price = dynamic_cast<const CostSymbol*>(find(window, "price"));
    return price ? price->textField()->text() : "(none)";
  }
  CharacterLevelUpWindow& openCharacter(int characterID, int lv,
                                        AssetHelper* characterAtlas = nullptr) {
    ui.openCharacterLevelUpWindow(
        std::make_shared<CharacterLog>(characterID, lv), [this] { ++levelUps; }, characterAtlas);
    run(0.3);
    return *ui.characterLevelUpWindow();
  }
  int levelUps = 0;
};

TEST_F(LevelUpWindowTest, TheCharacterWindowShowsTheLevelTheEffectsAndThePrice) {
  signIn();
  CharacterLevelUpWindow& window = openCharacter(1, 19);
  shot("character_level_up");
  EXPECT_EQ(textOf(window, "level"), "Lv. 19/20");
  EXPECT_EQ(textOf(window, "name"), "Tobo");
  EXPECT_EQ(priceOf(window), "19000");
  // What the level-up buys: the effect at the next level, written as the character's card does.
  EXPECT_EQ(textOf(window, "effect0"), "Playtime : +19 sec.");
  EXPECT_EQ(find(window, "effect1"), nullptr);
  window.close();
  run(0.3);

  openCharacter(1, 3);
  EXPECT_EQ(textOf(window, "effect0"), "Playtime : +3 sec.");
  window.close();
  run(0.3);

  // The fifth character gives two effects: two lines, 35 units apart. Its idle animation comes
  // from the character atlas handed in (the lobby's character panel holds one).
  AssetHelper welaAtlas;
  bool loaded = false;
  welaAtlas.loadAssets([&loaded] { loaded = true; }, {"wela_ui.atf"});
  for (int i = 0; i < 20 && !loaded; ++i) step(0);
  ASSERT_TRUE(loaded);
  openCharacter(5, 1, &welaAtlas);
  ASSERT_NE(find(window, "animation"), nullptr);
  shot("character_level_up_wela");
  EXPECT_EQ(textOf(window, "effect0"), "Bonus score : +1%");
  EXPECT_EQ(textOf(window, "effect1"), "Bonus coins : +1%");
  EXPECT_EQ(find(window, "effect1")->y() - find(window, "effect0")->y(), 35);
  EXPECT_EQ(find(window, "effect0")->y(), 200);
  window.close();
  run(0.3);
}

TEST_F(LevelUpWindowTest, ExactlyThePriceInCoinsConfirmsAndOneFewerAsksForTheCoinShop) {
  signIn()->setCoin(2999);
  CharacterLevelUpWindow& window = openCharacter(2, 3);  // 3000 coins
  tapOn(*find(window, "yes_btn"));
  EXPECT_EQ(levelUps, 0);
  auto* question = top<NewConfirmWindow>();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->shownText(), WindowTexts::NOT_ENOUGH_COINS_TO_UPGRADE);
  run(0.3);
  shot("level_up_coin_question");
  EXPECT_FALSE(window.closing());

  // Yes opens the coin shop above the level-up window; closing the shop returns to it.
  tapOn(*find(*question, "yes_btn"));
  run(0.3);
  auto* shop = top<ShopWindow>();
  ASSERT_EQ(shop, ui.shopWindow().get());
  EXPECT_EQ(shop->shopName(), ShopWindow::COIN_SHOP);
  EXPECT_EQ(windows().size(), 2u);
  run(ShopWindow::SHOW_DELAY);
  shot("level_up_coin_shop");
  shop->close();
  run(0.3);
  EXPECT_EQ(topWindow(), &window);

  me->setCoin(3000);
  tapOn(*find(window, "yes_btn"));
  EXPECT_EQ(levelUps, 1);
  EXPECT_TRUE(window.closing());
  EXPECT_EQ(me->coin(), 3000) << "the caller pays, not the window";
}

TEST_F(LevelUpWindowTest, ThePropertyWindowShowsLevelOneOfFiftyAtAThousand) {
  signIn()->setCoin(1000);
  int upgrades = 0;
  // The icon the preparation panel hands in, from the lobby's atlas.
  AssetHelper readyAtlas;
  bool loaded = false;
  readyAtlas.loadAssets([&loaded] { loaded = true; }, {"ready_2.png"});
  for (int i = 0; i < 20 && !loaded; ++i) step(0);
  ASSERT_TRUE(loaded);
  ui.openPlayerLevelUpWindow(1, std::make_shared<eng::Image>(readyAtlas.getTexture("timeIcon")),
                             "Playtime +1 Sec.", 1000, [&] { ++upgrades; });
  step(0);
  PlayerLevelUpWindow& window = *ui.playerLevelUpWindow();
  run(0.3);
  shot("player_level_up");
  EXPECT_EQ(textOf(window, "title"), "UPGRADE");
  EXPECT_EQ(textOf(window, "level"), "Lv. 1/50");
  EXPECT_EQ(textOf(window, "levelUpText"), "Playtime +1 Sec.");
  EXPECT_EQ(priceOf(window), "1000");
  ASSERT_NE(find(window, "icon"), nullptr);
  // The price is centred with its icon.
  const auto* price = dynamic_cast<const CostSymbol*>(find(window, "price"));
  EXPECT_NEAR(price->x() * 2 + price->netWidth(), PlayerLevelUpWindow::WIDTH, 1);
  tapOn(*find(window, "yes_btn"));
  EXPECT_EQ(upgrades, 1);
  run(0.3);
  EXPECT_TRUE(windows().empty());
  EXPECT_EQ(find(window, "icon"), nullptr) << "the icon went with the content";

  me->setCoin(999);
  ui.openPlayerLevelUpWindow(1, nullptr, "Hint + 1", 1000, [&] { ++upgrades; });
  step(0);
  tapOn(*find(window, "yes_btn"));
  EXPECT_EQ(upgrades, 1);
  ASSERT_NE(top<NewConfirmWindow>(), nullptr);
}

}  // namespace
}  // namespace pairora::windows_test
