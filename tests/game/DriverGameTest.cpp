// A whole game played through the headless driver, as a script would: the executable opened
// on the game page with a fixed seed, pairs found by reading the display tree (each card's face
// frames name its kind), tapped at their places, until time-over; screenshots at the ready
// phase, mid-game, during a fever and at time-over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/game/DriverSession.h"

namespace {

using nlohmann::json;
using pairora::test::DriverNode;
using pairora::test::DriverSession;
using pairora::test::DriverTree;

class DriverGameTest : public ::testing::Test {
 protected:
  std::string shot(DriverSession& driver, const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(PAIRORA_SHOTS_DIR);
    std::filesystem::create_directories(dir);
    std::string path = (dir / (name + ".png")).string();
    const json answer = driver.send({{"cmd", "shot"}, {"path", path}});
    EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
    return path;
  }
};

TEST_F(DriverGameTest, AWholeGamePlayedByReadingTheTree) {
  ::setenv("PAIRORA_DATA_DIR", PAIRORA_SHOTS_DIR "/data", 1);
  DriverSession driver({PAIRORA_BINARY, "--driver", "--open", "game", "--seed", "20240501"});
  ASSERT_TRUE(driver.running());
  auto advance = [&](double seconds) {
    const json a = driver.send({{"cmd", "advance"}, {"seconds", seconds}});
    ASSERT_TRUE(a.value("ok", false)) << a.dump();
  };
  auto tree = [&] { return driver.tree(); };
  auto tap = [&](const DriverNode& n) {
    const json a = driver.send({{"cmd", "tap"}, {"x", n.x + n.w / 2}, {"y", n.y + n.h / 2}});
    ASSERT_TRUE(a.value("ok", false)) << a.dump();
  };

  // The game page opens after the start-up delay.
  bool opened = false;
  for (int i = 0; i < 60 && !opened; ++i) {
    advance(0.1);
    const json trace = driver.send({{"cmd", "trace"}});
    for (const auto& e : trace["events"])
      if (e.value("kind", "") == "page" && e.value("name", "") == "GamePage") opened = true;
  }
  ASSERT_TRUE(opened);

  // The ready phase: "ready" shows 3.03 s after opening, "go" 4.03 s.
  advance(3.2);
  DriverTree ready = tree();
  EXPECT_EQ(ready.count("gameReady"), 1);
  ASSERT_TRUE(ready.named("board"));
  EXPECT_FALSE(ready.named("board")->touchable);
  const std::string readyShot = shot(driver, "ready");
  advance(1.0);
  EXPECT_TRUE(tree().named("board")->touchable);

  // Play: match every pair the tree shows, quickly enough to chain combos into fevers.
  int matches = 0, fevers = 0;
  bool midShot = false, feverShot = false, over = false;
  bool inFever = false;
  for (int round = 0; round < 400 && !over; ++round) {
    DriverTree now = tree();
    if (auto t = now.named("timeOver"); t && t->visible) {
      over = true;
      break;
    }
    const auto feverBg = now.named("feverBackground");
    const bool feverNow =
        now.named("effectLayer") && (now.count("bigStar") > 0 || (feverBg && feverBg->visible));
    if (feverNow && !inFever) ++fevers;
    inFever = feverNow;
    if (feverNow && !feverShot && now.count("bigStar") > 0) {
      shot(driver, "fever");
      feverShot = true;
    }
    if (!midShot && matches >= 12) {
      shot(driver, "midgame");
      midShot = true;
    }
    bool tapped = false;
    for (const auto& [kind, cards] : now.liveCardsByKind()) {
      if (kind == 0 || cards.size() < 2) continue;
      tap(cards[0]);
      tap(cards[1]);
      ++matches;
      tapped = true;
      break;
    }
    advance(tapped ? 0.2 : 0.1);
  }
  // Whatever is left of the clock runs out.
  for (int i = 0; i < 400 && !over; ++i) {
    advance(0.1);
    auto t = tree().named("timeOver");
    over = t && t->visible;
  }
  ASSERT_TRUE(over);
  DriverTree end = tree();
  EXPECT_FALSE(end.named("board")->touchable);
  const std::string overShot = shot(driver, "timeover");

  // The score gauge shows what was won ("SCORE" over the value with thousands grouped).
  const auto texts = end.textsUnder("scoreGage");
  ASSERT_EQ(texts.size(), 2u);
  const std::string value = texts[0] == "SCORE" ? texts[1] : texts[0];
  EXPECT_NE(value, "0");
  EXPECT_GE(matches, 20);
  EXPECT_GE(fevers, 1);
  EXPECT_TRUE(midShot);
  EXPECT_TRUE(feverShot);
  for (const auto& p : {readyShot, overShot}) EXPECT_TRUE(std::filesystem::exists(p)) << p;
  driver.send({{"cmd", "quit"}});
}

}  // namespace
