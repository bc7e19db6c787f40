// Every window of the lobby through the real game under the driver, on the real backend (scripts
// /test.sh starts it; without PAIRORA_PARSE_* the run skips): a guest signs in on the title
// page, buys in each shop, looks through the characters, raises the character after buying
// coins from the level-up window, opens a property's upgrade, the settings and the support mail,
// and withdraws, in Korean. A screenshot of each window goes to PAIRORA_WINDOW_SHOTS (else the
// build's folder); the record is gone from the server at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/LocalStore.h"
#include "game/conf/GameConfig.h"
#include "game/log/FacebookMe.h"
#include "tests/game/DriverSession.h"
#include "tests/parse/ParseStack.h"

namespace pairora {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using test::DriverNode;
using test::DriverSession;
using test::DriverTree;

class DriverWindowsTest : public testing::ParseStackTest {
 protected:
  void SetUp() override {
    ParseStackTest::SetUp();
    if (IsSkipped()) return;
    const char* wanted = std::getenv("PAIRORA_WINDOW_SHOTS");
    shots = wanted && *wanted ? fs::path(wanted) : fs::path(PAIRORA_SHOTS_DIR);
    fs::create_directories(shots);
    data = fs::path(PAIRORA_SHOTS_DIR) / "data";
    fs::remove_all(data);
    fs::create_directories(data);
  }

  // The visible buttons of a name, left to right.
  static std::vector<DriverNode> buttons(const DriverTree& tree, const std::string& name) {
    std::vector<DriverNode> out;
    for (const auto& [id, n] : tree.nodes)
      if (n.name == name && n.visible && n.touchable) out.push_back(n);
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return out;
  }
  // The windows on the layer, bottom first, as the trace of openings and closings has them.
  void follow(const json& trace) {
    for (const auto& e : trace.value("events", json::array())) {
      const std::string kind = e.value("kind", "");
      if (kind == "window" && e.value("action", "") == "open") {
        opened.push_back(e.value("name", ""));
        if (e.contains("text")) texts.push_back(e.value("text", ""));
      }
      if (kind == "page") pages.push_back(e.value("name", ""));
      if (kind == "url") urls.push_back(e.value("url", ""));
    }
  }
  void settle(DriverSession& driver, double seconds = 0.8) {
    driver.advance(seconds);
    follow(driver.trace());
  }
  bool tapButton(DriverSession& driver, const std::string& name, std::size_t index = 0) {
    const auto found = buttons(driver.tree(), name);
    EXPECT_GT(found.size(), index) << name;
    if (found.size() <= index) return false;
    driver.tap(found[index]);
    settle(driver);
    return true;
  }
  // The last (topmost) visible button of a name: the one of the window on top.
  bool tapTop(DriverSession& driver, const std::string& name) {
    const auto found = driver.tree().named(name);
    EXPECT_TRUE(found && found->visible) << name;
    if (!found) return false;
    driver.tap(*found);
    settle(driver);
    return true;
  }
  bool shows(DriverSession& driver, const std::string& type) {
    const DriverTree tree = driver.tree();
    for (const auto& [id, n] : tree.nodes)
      if (n.type == type && n.visible) return true;
    return false;
  }
  void shot(DriverSession& driver, const std::string& name) {
    taken.push_back(driver.shot(shots / (name + ".png")));
  }
  std::string deviceRecordId() const {
    eng::LocalStore device(GameConfig::GAME_KEY, data / GameConfig::GAME_KEY);
    const json id = device.get("id");
    return id.is_string() ? id.get<std::string>() : "";
  }

  fs::path shots;
  fs::path data;
  std::vector<std::string> opened, texts, pages, urls, taken;
};

// In Korean, whose dialog texts are the game's own originals.
TEST_F(DriverWindowsTest, EveryButtonOfTheLobbyLeadsToItsWindow) {
  DriverSession driver({PAIRORA_BINARY, "--driver", "--seed", "2024", "--language", "ko"},
                       {{"PAIRORA_DATA_DIR", data.string()},
                        {"PAIRORA_SUPPORT_EMAIL", "help@pairora.example"},
                        {"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_TRUE(driver.running());
  settle(driver, 4);
  ASSERT_TRUE(tapButton(driver, "guestButton"));
  ASSERT_TRUE(tapTop(driver, "yes_btn"));
  settle(driver, 4);
  ASSERT_TRUE(std::count(pages.begin(), pages.end(), "ReadyPage")) << "signed in as a guest";
  const std::string id = deviceRecordId();
  ASSERT_FALSE(id.empty());
  shot(driver, "driver_01_lobby");

  // The coin gauge's charge button: the coin shop. Five rubies buy no coins: the ruby question,
  // then the ruby shop in its place.
  ASSERT_TRUE(tapButton(driver, "chargeButton", 0));
  ASSERT_TRUE(shows(driver, "ShopWindow"));
  shot(driver, "driver_02_coin_shop");
  ASSERT_TRUE(tapButton(driver, "buyBtn", 0));
  ASSERT_EQ(texts.back(), "루비가 부족합니다. 루비 상점으로 이동하시겠습니까?");
  shot(driver, "driver_03_not_enough_rubies");
  ASSERT_TRUE(tapTop(driver, "yes_btn"));
  shot(driver, "driver_04_ruby_shop");
  ASSERT_TRUE(tapButton(driver, "buyBtn", 4));  // 56 rubies
  ASSERT_TRUE(tapTop(driver, "closeBtn"));
  shot(driver, "driver_05_lobby_after_rubies");

  // The hearts panel's charge button: the heart shop; 5 hearts for 5 rubies.
  ASSERT_TRUE(tapButton(driver, "chargeButton", 2));
  shot(driver, "driver_06_heart_shop");
  ASSERT_TRUE(tapButton(driver, "buyBtn", 0));
  ASSERT_TRUE(tapTop(driver, "closeBtn"));

  // The ruby gauge's charge button: the ruby shop.
  ASSERT_TRUE(tapButton(driver, "chargeButton", 1));
  ASSERT_TRUE(shows(driver, "ShopWindow"));
  ASSERT_TRUE(tapTop(driver, "closeBtn"));

  // The character button: the character window (a guest of level 1 owns Tobo; the others wait
  // for their levels).
  ASSERT_TRUE(tapButton(driver, "selectCharacterBtn_new"));
  ASSERT_TRUE(shows(driver, "CharacterWindow"));
  shot(driver, "driver_07_character_window");
  ASSERT_TRUE(tapTop(driver, "closeBtn"));
  ASSERT_FALSE(shows(driver, "CharacterWindow"));

  // The level-up button: the character's upgrade; without coins, the coin shop above it.
  ASSERT_TRUE(tapButton(driver, "characterLevelUp"));
  ASSERT_TRUE(shows(driver, "CharacterLevelUpWindow"));
  shot(driver, "driver_08_character_level_up");
  ASSERT_TRUE(tapTop(driver, "yes_btn"));
  ASSERT_EQ(texts.back(), "코인이 부족해서 구입할 수 없습니다.\n코인을 충전하겠습니까?");
  ASSERT_TRUE(tapTop(driver, "yes_btn"));
  ASSERT_TRUE(shows(driver, "ShopWindow"));
  shot(driver, "driver_09_coin_shop_over_level_up");
  ASSERT_TRUE(tapButton(driver, "buyBtn", 0));  // 5000 coins for 10 rubies
  ASSERT_TRUE(tapTop(driver, "closeBtn"));
  ASSERT_TRUE(shows(driver, "CharacterLevelUpWindow")) << "back to the level-up window";
  ASSERT_TRUE(tapTop(driver, "yes_btn"));
  settle(driver, 1.5);
  ASSERT_FALSE(shows(driver, "CharacterLevelUpWindow"));
  shot(driver, "driver_10_lobby_after_level_up");

  // The items button and a property's icon: the property's upgrade.
  ASSERT_TRUE(tapButton(driver, "shopMenuBtn"));
  ASSERT_TRUE(tapButton(driver, "timeIcon"));
  ASSERT_TRUE(shows(driver, "PlayerLevelUpWindow"));
  shot(driver, "driver_11_player_level_up");
  ASSERT_TRUE(tapTop(driver, "no_btn"));
  ASSERT_TRUE(tapButton(driver, "ready_to_ranking_btn.png"));

  // The settings button: the settings; the support mail; withdrawing.
  ASSERT_TRUE(tapButton(driver, "settingBtn"));
  ASSERT_TRUE(shows(driver, "SettingWindow"));
  shot(driver, "driver_12_settings");
  ASSERT_TRUE(tapButton(driver, "setting_center"));
  EXPECT_EQ(urls, std::vector<std::string>{"mailto:help@pairora.example"});
  ASSERT_TRUE(tapButton(driver, "setting_withdraw"));
  ASSERT_EQ(texts.back(), "탈퇴할 경우 모든 게임 데이타가 삭제됩니다. 탈퇴하시겠습니까?");
  shot(driver, "driver_13_withdraw_question");
  ASSERT_TRUE(tapTop(driver, "yes_btn"));
  settle(driver, 4);
  EXPECT_EQ(pages.back(), "TitlePage");
  EXPECT_FALSE(shows(driver, "Window"));
  shot(driver, "driver_14_title_after_withdrawal");
  driver.quit();

  for (const char* w : {"ShopWindow", "CharacterWindow", "CharacterLevelUpWindow",
                        "PlayerLevelUpWindow", "SettingWindow"})
    EXPECT_TRUE(std::count(opened.begin(), opened.end(), w)) << w;
  const auto record =
      answerOf([&](auto done) { parse().findByID(done, FacebookMe::CLASS_NAME, id); });
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->value("code", 0), 101) << "the record is gone from the server";
  // The device forgot it; the title page, on what is now the device's first start, made the
  // device a new record in the first-run state, which holds nothing of the player who left.
  const std::string fresh = deviceRecordId();
  EXPECT_NE(fresh, id);
  if (!fresh.empty()) {
    const auto made =
        answerOf([&](auto done) { parse().findByID(done, FacebookMe::CLASS_NAME, fresh); });
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->value("exp", -1), 0);
    EXPECT_EQ(made->value("heart", -1), 5);
  }
  std::string list;
  for (const auto& t : taken) list += "\n  " + t;
  std::cout << "screenshots:" << list << "\n";
}

}  // namespace
}  // namespace pairora
