#pragma once
// Runs of the executable under the driver against the real backend and its plays: a data folder
// of the run's own, waiting for a page, a card game played to its result, the result window's
// values; and the fixture of runs of a signed-in player (a record the test makes, the device's
// store that names it, the record read back from the server).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/LocalStore.h"
#include "game/conf/GameConfig.h"
#include "game/log/FacebookMe.h"
#include "tests/game/DriverSession.h"
#include "tests/parse/ParseStack.h"

namespace pairora::test {

namespace fs = std::filesystem;
using nlohmann::json;

// A data folder of the run's own (the device's local store lives in it).
inline fs::path freshDataFolder(const std::string& name) {
  fs::path dir = fs::path(PAIRORA_SHOTS_DIR) / "data" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The device's store in a data folder, as the game reads it.
inline fs::path storeFolder(const fs::path& data) { return data / GameConfig::GAME_KEY; }

inline bool sawPage(DriverSession& driver, const std::string& page) {
  const json trace = driver.trace();
  for (const auto& e : trace.value("events", json::array()))
    if (e.value("kind", "") == "page" && e.value("name", "") == page) return true;
  return false;
}

inline bool waitForPage(DriverSession& driver, const std::string& page, double seconds = 10) {
  for (double t = 0; t < seconds; t += 0.1) {
    if (sawPage(driver, page)) return true;
    driver.advance(0.1);
  }
  return sawPage(driver, page);
}

// Plays the card game by matching the pairs the tree shows for a while (time cards lengthen
// the game), then lets the clock run out.
inline void playCardGame(DriverSession& driver) {
  driver.advance(4.1);  // the ready phase
  bool over = false;
  for (int round = 0; round < 40 && !over; ++round) {
    const DriverTree now = driver.tree();
    if (auto t = now.named("timeOver"); t && t->visible) {
      over = true;
      break;
    }
    bool tapped = false;
    for (const auto& [kind, cards] : now.liveCardsByKind()) {
      if (kind == 0 || cards.size() < 2) continue;
      driver.tap(cards[0]);
      driver.tap(cards[1]);
      tapped = true;
      break;
    }
    driver.advance(tapped ? 0.2 : 0.1);
  }
  over = over || driver.advanceUntil(
                     [](const DriverTree& t) {
                       const auto picture = t.named("timeOver");
                       return picture && picture->visible;
                     },
                     120);
  ASSERT_TRUE(over);
}

// The result window's values, read from the tree.
struct ShownResult {
  long long score = -1;
  long long xp = -1;
  long long coin = -1;
};
inline ShownResult shownResult(const DriverTree& tree, const std::string& windowType) {
  ShownResult r;
  // The first number of the text, its digits grouped by commas ("+ 1,234 (+50)" is 1234).
  auto number = [](const std::string& text) {
    const auto first = text.find_first_of("0123456789");
    if (first == std::string::npos) return -1LL;
    std::string digits;
    for (std::size_t i = first;
         i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == ',');
         ++i)
      if (text[i] != ',') digits += text[i];
    return std::stoll(digits);
  };
  r.score = number(tree.textIn(windowType, "score"));
  r.xp = number(tree.textIn(windowType, "xp"));
  r.coin = number(tree.textIn(windowType, "coin"));
  return r;
}

// From time-over to the result window 2 s later; its values, and a screenshot once the backdrop
// has darkened when `shot` is named.
inline ShownResult toResultWindow(DriverSession& driver, const fs::path& shot = {}) {
  driver.advance(1.9);
  EXPECT_FALSE(driver.tree().ofType("GameResultWindow"));
  driver.advance(0.3);
  const DriverTree result = driver.tree();
  EXPECT_TRUE(result.ofType("GameResultWindow"));
  const ShownResult card = shownResult(result, "GameResultWindow");
  EXPECT_GT(card.score, 0);
  EXPECT_EQ(card.xp, card.score / 1000);
  if (!shot.empty()) {
    driver.advance(0.5);
    driver.shot(shot);
  }
  return card;
}

inline void tapNamed(DriverSession& driver, const std::string& name) {
  const auto node = driver.tree().named(name);
  ASSERT_TRUE(node) << name;
  driver.tap(*node);
}

// Runs of a signed-in player: a record made through the records API as the device's backend user
// (whose sign-in the run's store keeps, as the game keeps it), its id in the device's store of
// the run's data folder, read back from the server afterwards.
class DriverBackendTest : public testing::ParseStackTest {
 protected:
  // Makes the record and a data folder whose store names it; returns its id.
  std::string makeRecord(const std::string& tag, long long exp, long long bestScore) {
    const nlohmann::json deviceUser = {
        {"anonymous", {{"id", testing::uniqueTag("device-" + tag)}}}};
    EXPECT_FALSE(testing::signInWith(parse(), deviceUser).empty());
    me = FacebookMe::makeFirstRun();
    me->set_user_id("guest");
    me->set_nickname("Driver " + tag);
    me->set_exp(exp);
    me->setCoin(1000);
    me->set_heart(3);
    me->set_best_score(bestScore);
    me->setSaveQueue(parse().saveQueue());
    bool made = false;
    me->save([&] { made = true; });
    EXPECT_TRUE(waitFor([&] { return made; }));
    EXPECT_FALSE(me->id().empty());
    data = freshDataFolder(tag);
    eng::LocalStore device(GameConfig::GAME_KEY, storeFolder(data));
    device.set("id", me->id());
    device.set("authData", deviceUser);
    EXPECT_TRUE(device.flush());
    env = {{"PAIRORA_DATA_DIR", data.string()}};
    return me->id();
  }
  json stored(const std::string& id) {
    const auto o = answerOf([&](auto done) { parse().findByID(done, FacebookMe::CLASS_NAME, id); });
    EXPECT_TRUE(o.has_value());
    return o.value_or(json());
  }
  static long long qtyOf(const json& record, int itemID) {
    for (const auto& log : record["private_data"]["itemLogs"])
      if (log.value("itemID", 0) == itemID) return log.value("qty", 0LL);
    return -1;
  }
  static long long coinsOf(const json& record) { return qtyOf(record, 1); }
  std::optional<json> pendingEntry() const {
    eng::LocalStore device(GameConfig::GAME_KEY, storeFolder(data));
    if (!device.has("pending_result")) return std::nullopt;
    return device.get("pending_result");
  }
  // A run that opens the ready page (signing in first), then quits.
  void startAndQuit(const std::string& seed) {
    DriverSession driver({PAIRORA_BINARY, "--driver", "--open", "ready", "--seed", seed}, env);
    ASSERT_TRUE(driver.running());
    ASSERT_TRUE(waitForPage(driver, "ReadyPage"));
    driver.advance(1);
    driver.quit();
  }

  std::shared_ptr<FacebookMe> me;
  fs::path data;
  std::vector<std::pair<std::string, std::string>> env;
};

}  // namespace pairora::test
