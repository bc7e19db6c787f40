// The windows' saves on the real backend (scripts/test.sh starts it; without PAIRORA_PARSE_*
// the tests skip): what a purchase, a character bought and chosen, and an upgrade leave on the
// server, read back from it.
#include <gtest/gtest.h>

#include "WindowsFixture.h"
#include "engine/net/HttpClient.h"
#include "engine/store/LocalStore.h"
#include "game/account/PlayerAccount.h"
#include "game/conf/StoreKeys.h"
#include "game/data/Sale.h"
#include "game/helper/GameHelper.h"
#include "game/manager/GameManager.h"
#include "game/parse/ParseManager.h"
#include "game/ui/page/TitlePage.h"
#include "game/ui/window/AlertWindow.h"
#include "game/ui/window/CharacterSymbol.h"
#include "game/ui/window/CharacterWindow.h"
#include "game/ui/window/NewConfirmWindow.h"
#include "game/ui/window/PlayerLevelUpWindow.h"
#include "game/ui/window/SettingWindow.h"
#include "game/ui/window/ShopSymbol.h"
#include "game/ui/window/ShopWindow.h"
#include "game/ui/window/WindowTexts.h"
#include "tests/parse/LoopbackProxy.h"
#include "tests/parse/ParseStack.h"

namespace pairora::windows_test {
namespace {

class BackendWindowsTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    settings = testing::StackSettings::fromEnvironment();
    if (!settings)
      GTEST_SKIP()
          << "PAIRORA_PARSE_* not set: start the stack with backend/scripts/start.sh --test";
    ParseManager::destroy();
    ParseManager::make(settings->url, settings->appId, settings->restKey, "",
                       [this](const ParseFailure& f) { failures.push_back(f); });
    // A new player, created on the backend.
    me = FacebookMe::makeFirstRun();
    me->set_user_id(testing::uniqueTag("windows"));
    // Signed in as the player of the record.
    ASSERT_FALSE(testing::signInAs(*ParseManager::current(), *settings, me->user_id()).empty());
    GameManager::current().setMe(me);
    me->setSaveQueue(ParseManager::current()->saveQueue());
    bool created = false;
    me->save([&created] { created = true; });
    ASSERT_TRUE(waitFor([&] { return created; }));
    ASSERT_FALSE(me->id().empty());
  }
  void TearDown() override {
    WindowsTest::TearDown();
    ParseManager::destroy();
  }
  // Frames run (timers, tweens) while the answers come.
  bool waitFor(const std::function<bool()>& done) {
    return eng::http().pollUntil(
        [&] {
          step(1.0 / 60);
          return done();
        },
        30);
  }
  bool saved() {
    return waitFor([this] {
      return !progressShown() && windows().size() <= 1 && me &&
             ParseManager::current()->saveQueue()->stateOf(me) == SaveState::Idle;
    });
  }
  nlohmann::json stored() { return storedRecord(me->id()); }
  // A record read whole, with what only its owner or the server may see.
  nlohmann::json storedWhole(const std::string& id) {
    return testing::asServer(*settings, "GET", "/1/classes/FacebookMe/" + id)
        .value_or(nlohmann::json());
  }
  nlohmann::json storedRecord(const std::string& id) {
    std::optional<nlohmann::json> got;
    ParseManager::current()->findByID([&got](const nlohmann::json& o) { got = o; },
                                      FacebookMe::CLASS_NAME, id);
    EXPECT_TRUE(waitFor([&] { return got.has_value(); }));
    return got.value_or(nlohmann::json());
  }
  static int qtyOf(const nlohmann::json& record, int itemID) {
    for (const auto& log : record["private_data"]["itemLogs"])
      if (log.value("itemID", 0) == itemID) return log.value("qty", -1);
    return -1;
  }
  std::vector<ParseFailure> failures;
  std::optional<testing::StackSettings> settings;
};

TEST_F(BackendWindowsTest, APurchaseInTheShopIsOnTheServer) {
  me->setRuby(20);
  ui.openShopWindow(ShopWindow::HEART_SHOP, Sale::forHeartShop());
  run(0.7);
  auto* row = dynamic_cast<ShopSymbol*>(ui.shopWindow()->list()->getChildAt(1).get());
  tapOn(*row->buyBtn());  // 11 hearts for 10 rubies
  ASSERT_TRUE(saved());
  const nlohmann::json record = stored();
  EXPECT_EQ(qtyOf(record, 2), 10);
  EXPECT_EQ(qtyOf(record, 3), 11);
  EXPECT_EQ(record["heart"], 16);
  EXPECT_TRUE(failures.empty());
}

// The answer of a purchase's save is lost (held past the time-out, twice, after the server
// stored it): the player is told that it is not saved yet, and the next tap on the offer saves
// that purchase again instead of buying a second pack. The server holds one pack, one charge.
TEST_F(BackendWindowsTest, APurchaseWhoseSaveFailedIsSavedAgainByTheNextTapAndChargedOnce) {
  testing::LoopbackProxy proxy(settings->url);
  const std::string session = ParseManager::current()->sessionToken();
  ParseManager::destroy();
  ParseManager::make(proxy.endpoint(), settings->appId, settings->restKey, "",
                     [this](const ParseFailure& f) { failures.push_back(f); });
  ParseManager::current()->setSessionToken(session);
  GameManager::current().setMe(me);
  me->setRuby(20);
  ui.openShopWindow(ShopWindow::COIN_SHOP, Sale::forCoinShop());
  run(0.7);
  auto buy = [&] {
    auto* row = dynamic_cast<ShopSymbol*>(ui.shopWindow()->list()->getChildAt(0).get());
    ASSERT_NE(row, nullptr);
    tapOn(*row->buyBtn());  // 5000 coins for 10 rubies
  };
  using Fate = testing::LoopbackProxy::Fate;
  const testing::LoopbackProxy::Step held{Fate::Hold, {}, {}, "POST /1/batch/"};
  proxy.plan({held, held});
  buy();
  ASSERT_TRUE(waitFor([&] { return !progressShown(); }));
  auto* alert = top<AlertWindow>();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->shownText(), WindowTexts::PURCHASE_NOT_SAVED);
  EXPECT_EQ(me->coin(), 5000);
  EXPECT_EQ(me->ruby(), 10);
  nlohmann::json record = stored();
  EXPECT_EQ(qtyOf(record, 1), 5000) << "the server took it; only the answer was lost";
  EXPECT_EQ(qtyOf(record, 2), 10);

  tapOn(*find(*alert, "ok_btn"));
  run(0.3);
  buy();  // the same offer: this purchase saved again
  ASSERT_TRUE(saved());
  EXPECT_EQ(me->coin(), 5000);
  EXPECT_EQ(me->ruby(), 10);
  record = stored();
  EXPECT_EQ(qtyOf(record, 1), 5000) << "one pack";
  EXPECT_EQ(qtyOf(record, 2), 10) << "one charge";

  buy();  // once saved, a tap is a new purchase
  ASSERT_TRUE(saved());
  record = stored();
  EXPECT_EQ(qtyOf(record, 1), 10000);
  EXPECT_EQ(qtyOf(record, 2), 0);
}

TEST_F(BackendWindowsTest, ACharacterBoughtAndChosenIsOnTheServer) {
  me->set_exp(3000);
  me->setRuby(7);
  ui.openCharacterWindow();
  run(0.2);
  CharacterWindow& window = *ui.characterWindow();
  auto rapa = std::static_pointer_cast<CharacterSymbol>(window.scroller()->findSymbolAt(2));
  tapOn(*rapa->buyBtn());
  ASSERT_TRUE(saved());
  tapOn(*rapa->selectBtn());
  window.close();
  ASSERT_TRUE(waitFor([&] { return window.parent() == nullptr; }));
  const nlohmann::json record = stored();
  EXPECT_EQ(record["public_data"]["characterID"], 3);
  EXPECT_EQ(qtyOf(record, 2), 0);
  const auto logs = record["private_data"]["characterLogs"];
  ASSERT_EQ(logs.size(), 2u);
  EXPECT_EQ(logs[1], (nlohmann::json{{"characterID", 3}, {"lv", 1}}));
}

TEST_F(BackendWindowsTest, AnUpgradeConfirmedInItsWindowIsOnTheServer) {
  me->setCoin(1500);
  // As the preparation panel wires the window: its level-up runs the record's upgrade.
  ui.openPlayerLevelUpWindow(1, nullptr, "Fever Duration : +0.1 Sec.", 1000,
                             [this] { me->upgrade(nullptr, "feverLv", 1000); });
  step(0);
  tapOn(*find(*ui.playerLevelUpWindow(), "yes_btn"));
  ASSERT_TRUE(saved());
  const nlohmann::json record = stored();
  EXPECT_EQ(record["private_data"]["feverLv"], 2);
  EXPECT_EQ(qtyOf(record, 1), 500);
}

TEST_F(BackendWindowsTest, AWithdrawalLeavesNothingOfThePlayerOnTheServerOrTheDevice) {
  // The device's account knows the record, as a sign-in leaves it.
  eng::LocalStore& store = GameHelper::getLocalStore();
  GameManager::current().account().setDeviceRecord(me->id());
  // And what a game still owes the record (the earnings of a game whose result was not saved).
  store.set(StoreKeys::PENDING_RESULT, {{"record", me->id()}});

  // A heart of the player waits in a friend's inbox (the friend's record made by the server:
  // no player may make another's).
  ParseManager* parse = ParseManager::current();
  const auto seeded =
      testing::seedRecords(*settings, {{{"user_id", testing::uniqueTag("friend")}}});
  ASSERT_EQ(seeded.size(), 1u);
  const std::string& friendId = seeded[0];
  std::optional<nlohmann::json> sent;
  parse->callCloudFunc([&sent](const nlohmann::json& a) { sent = a; }, "sendHeart",
                       {{"receiver", friendId}, {"user_id", me->user_id()}});
  ASSERT_TRUE(waitFor([&] { return sent.has_value(); }));
  ASSERT_EQ(storedWhole(friendId)["messages"], nlohmann::json::array({me->user_id()}));

  // The settings window's withdraw button, its question, and the game manager's own bridge.
  ui.openSettingWindow();
  run(0.3);
  const std::string id = me->id();
  tapOn(*find(*ui.settingWindow(), "setting_withdraw"));
  tapOn(*find(*top<NewConfirmWindow>(), "yes_btn"));
  ASSERT_TRUE(waitFor([&] { return ui.currentPage() == ui.titlePage(); }));

  EXPECT_EQ(storedRecord(id).value("code", 0), 101) << "the record is gone";
  EXPECT_EQ(storedWhole(friendId)["messages"], nlohmann::json::array())
      << "and its heart in the friend's inbox";
  // The device forgot the record and what was owed to it. (The title page, on what is now the
  // device's first start, may already be making the device a new record of its own.)
  const nlohmann::json deviceId = store.get(StoreKeys::ID);
  EXPECT_NE(deviceId, id);
  EXPECT_FALSE(store.has(StoreKeys::PENDING_RESULT));
  const auto& now = GameManager::current().me();
  EXPECT_TRUE(!now || now->id() != id) << "the player who left is signed out";
  me.reset();
}

}  // namespace
}  // namespace pairora::windows_test
