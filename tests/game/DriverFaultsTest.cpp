// Runs through the headless driver against the real backend when something fails on the way: a
// backend that cannot be reached when the run opens on the game page, a store folder that cannot
// be written while a result shows, and a run opened on the ready page whose game spends a heart.
// Each ends with every earning on the server exactly once and with what the player was told.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/store/LocalStore.h"
#include "game/conf/GameConfig.h"
#include "game/ui/window/WindowTexts.h"
#include "tests/game/DriverPlay.h"
#include "tests/parse/FakeBackend.h"
#include "tests/parse/LoopbackProxy.h"

namespace pairora::test {
namespace {

long long wallNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// What a run showed, gathered from its trace as it goes (a trace is emptied by each read).
struct Seen {
  std::vector<json> events;
  void take(DriverSession& driver) {
    const json trace = driver.trace();
    for (const auto& e : trace.value("events", json::array())) events.push_back(e);
  }
  int windowsTelling(const std::string& text) const {
    int n = 0;
    for (const auto& e : events)
      n += e.value("kind", "") == "window" && e.value("action", "") == "open" &&
                   e.value("text", "") == text
               ? 1
               : 0;
    return n;
  }
  bool page(const std::string& name) const {
    for (const auto& e : events)
      if (e.value("kind", "") == "page" && e.value("name", "") == name) return true;
    return false;
  }
};

bool waitForPage(DriverSession& driver, Seen& seen, const std::string& page, double seconds) {
  for (double t = 0; t < seconds; t += 0.1) {
    seen.take(driver);
    if (seen.page(page)) return true;
    driver.advance(0.1);
  }
  seen.take(driver);
  return seen.page(page);
}

class DriverFaultsTest : public DriverBackendTest {
 protected:
  std::vector<std::pair<std::string, std::string>> envWith(const std::string& parseUrl) const {
    auto e = env;
    e.emplace_back("PAIRORA_PARSE_URL", parseUrl);
    return e;
  }
  // The record's experience, coins and season score as the server holds them.
  void expectPaidOnce(const std::string& id, long long exp, const ShownResult& card) {
    const json record = stored(id);
    EXPECT_EQ(record["exp"], exp + card.xp) << record.dump();
    EXPECT_EQ(coinsOf(record), 1000 + card.coin);
    EXPECT_EQ(record["season_score"], card.score);
  }
};

TEST_F(DriverFaultsTest, ABackendStoppedBeforeOpenGameIsToldAndTheGameIsPaidOnceAtTheNextStart) {
  const std::string id = makeRecord("stopped", /*exp=*/100, /*bestScore=*/0);
  const std::string down = "http://127.0.0.1:" + std::to_string(testing::closedPort());
  ShownResult card;
  {
    DriverSession driver({PAIRORA_BINARY, "--driver", "--open", "game", "--seed", "4242"},
                         envWith(down));
    ASSERT_TRUE(driver.running());
    Seen seen;
    ASSERT_TRUE(waitForPage(driver, seen, "GamePage", 10));
    driver.advance(0.5);
    seen.take(driver);
    EXPECT_EQ(seen.windowsTelling(WindowTexts::SERVER_UNREACHABLE), 1) << "told with the page";
    tapNamed(driver, "ok_btn");
    playCardGame(driver);
    card = toResultWindow(driver);
    const auto entry = pendingEntry();
    ASSERT_TRUE(entry) << "the earnings wait on the device";
    EXPECT_EQ((*entry)["score"], card.score);
    EXPECT_EQ((*entry)["before_known"], false) << "the record was never loaded";
    // OK: the result cannot be saved, and the player is told why.
    tapNamed(driver, "ok_btn");
    driver.advance(0.5);
    seen.take(driver);
    EXPECT_EQ(seen.windowsTelling(WindowTexts::SERVER_UNREACHABLE), 2);
    EXPECT_TRUE(driver.tree().ofType("GameResultWindow")) << "the result stays to be saved";
    driver.kill();
  }
  EXPECT_EQ(stored(id)["exp"], 100) << "nothing reached the server";

  // The backend answers again: the next start pays the game once, to the record as it is.
  startAndQuit("4243");
  EXPECT_FALSE(pendingEntry());
  expectPaidOnce(id, 100, card);
  startAndQuit("4244");
  expectPaidOnce(id, 100, card);
}

TEST_F(DriverFaultsTest, ABackendThatComesBackDuringTheRunTakesTheResultOnceFromTheResultWindow) {
  const std::string id = makeRecord("comes-back", /*exp=*/100, /*bestScore=*/0);
  const int port = testing::closedPort();
  ShownResult card;
  {
    DriverSession driver({PAIRORA_BINARY, "--driver", "--open", "game", "--seed", "5252"},
                         envWith("http://127.0.0.1:" + std::to_string(port)));
    ASSERT_TRUE(driver.running());
    Seen seen;
    ASSERT_TRUE(waitForPage(driver, seen, "GamePage", 10));
    driver.advance(0.5);
    tapNamed(driver, "ok_btn");
    playCardGame(driver);
    card = toResultWindow(driver);
    tapNamed(driver, "ok_btn");
    driver.advance(0.5);
    tapNamed(driver, "ok_btn");  // the alert: the result could not be saved
    // The backend is back on the address of the settings; the sign-in is tried again.
    testing::LoopbackProxy backend(stack.url, port);
    driver.advance(90);
    EXPECT_EQ(stored(id)["exp"], 100) << "paid from the result window, not behind it";
    tapNamed(driver, "ok_btn");
    driver.advance(1);
    if (driver.tree().ofType("LevelUpWindow")) tapNamed(driver, "ok_btn");
    EXPECT_TRUE(waitForPage(driver, seen, "ReadyPage", 10));
    driver.quit();
  }
  EXPECT_FALSE(pendingEntry());
  expectPaidOnce(id, 100, card);
  startAndQuit("5253");
  expectPaidOnce(id, 100, card);
}

TEST_F(DriverFaultsTest, AStoreThatCannotBeWrittenIsToldOnceAndItsResultIsKeptOnceItCanBeAgain) {
  const std::string id = makeRecord("store", /*exp=*/100, /*bestScore=*/0);
  const fs::path folder = storeFolder(data);
  const fs::path away = data / "store-away";
  ShownResult card;
  {
    DriverSession driver({PAIRORA_BINARY, "--driver", "--open", "game", "--seed", "6262"}, env);
    ASSERT_TRUE(driver.running());
    Seen seen;
    ASSERT_TRUE(waitForPage(driver, seen, "GamePage", 10));
    playCardGame(driver);
    // The store's folder cannot be written (a file in its place: so even for root).
    fs::rename(folder, away);
    std::ofstream(folder) << "not a folder";
    card = toResultWindow(driver);
    driver.advance(5);  // writes tried again meanwhile, and failing
    seen.take(driver);
    EXPECT_EQ(seen.windowsTelling(WindowTexts::PROGRESS_NOT_KEPT), 1) << "told once";
    // The folder is given back: the next try writes the waiting result.
    fs::remove(folder);
    fs::rename(away, folder);
    driver.advance(20);
    seen.take(driver);
    EXPECT_EQ(seen.windowsTelling(WindowTexts::PROGRESS_NOT_KEPT), 1);
    const auto entry = pendingEntry();
    ASSERT_TRUE(entry) << "on disk once the folder was back";
    EXPECT_EQ((*entry)["score"], card.score);
    driver.kill();  // before the result was saved
  }
  EXPECT_EQ(stored(id)["exp"], 100);
  startAndQuit("6263");
  EXPECT_FALSE(pendingEntry());
  expectPaidOnce(id, 100, card);
}

TEST_F(DriverFaultsTest, OpenReadyStartsTheRefillClockOnTheServersTimeAndItsGameIsPaidOnce) {
  const std::string id = makeRecord("refill", /*exp=*/100, /*bestScore=*/0);
  // Full hearts: the first spent starts the refill clock.
  me->set_heart(5);
  bool saved = false;
  me->save([&] { saved = true; });
  ASSERT_TRUE(waitFor([&] { return saved; }));
  ShownResult card;
  {
    DriverSession driver({PAIRORA_BINARY, "--driver", "--open", "ready", "--seed", "7272"}, env);
    ASSERT_TRUE(driver.running());
    Seen seen;
    ASSERT_TRUE(waitForPage(driver, seen, "ReadyPage", 10));
    driver.advance(1);
    tapNamed(driver, "readyBtn_new.png");
    driver.advance(0.5);
    tapNamed(driver, "startGameBtn_new");
    ASSERT_TRUE(waitForPage(driver, seen, "GamePage", 10));
    const json started = stored(id);
    EXPECT_EQ(started["heart"], 4);
    EXPECT_NEAR(started["heart_regen_starts_at"].get<double>(), static_cast<double>(wallNow()), 120)
        << "the refill clock runs on the server's time, not from 1970";
    playCardGame(driver);
    card = toResultWindow(driver);
    tapNamed(driver, "ok_btn");
    driver.advance(1);
    if (driver.tree().ofType("LevelUpWindow")) tapNamed(driver, "ok_btn");
    EXPECT_TRUE(waitForPage(driver, seen, "ReadyPage", 10));
    driver.quit();
  }
  expectPaidOnce(id, 100, card);
  startAndQuit("7273");
  expectPaidOnce(id, 100, card);
  EXPECT_EQ(stored(id)["heart"], 4);
}

}  // namespace
}  // namespace pairora::test
