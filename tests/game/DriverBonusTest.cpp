// Whole runs through the headless driver, as a QA script would play them: a game, its result,
// the bonus game (jumps read from the display tree as they are shown, then answered by taps)
// and the way back to the ready page, with screenshots; and, against the real backend, a run
// killed during the bonus game and started again, after which the server holds the card game's
// earnings exactly once; and, with the backend out of reach (a proxy in front of it that drops
// every connection), what the player is told at the start button, at the result's OK and at the
// bonus result's OK, in each language, before the backend comes back and everything is saved.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "engine/store/LocalStore.h"
#include "game/conf/GameConfig.h"
#include "game/lang/Translations.h"
#include "game/log/FacebookMe.h"
#include "game/ui/window/WindowTexts.h"
#include "tests/game/DriverPlay.h"
#include "tests/game/DriverSession.h"
#include "tests/lang/SpeakScope.h"
#include "tests/parse/LoopbackProxy.h"
#include "tests/parse/ParseStack.h"

namespace pairora::test {
namespace {

const std::array<std::string, 5> WORDS = {"wela", "rapa", "tobo", "kemi", "popo"};

// The positions whose jump clip has just left its resting frame.
std::vector<int> jumpsStarted(const DriverTree& tree, std::array<bool, 5>& inAir) {
  std::vector<int> started;
  for (std::size_t i = 0; i < WORDS.size(); ++i) {
    const auto clip = tree.named(WORDS[i] + "Jump");
    const bool air = clip && clip->visible && clip->texture != WORDS[i] + "_20000";
    if (air && !inAir[i]) started.push_back(static_cast<int>(i));
    inAir[i] = air;
  }
  return started;
}

bool answering(const DriverTree& tree) {
  const auto place = tree.named("place1");
  return place && place->enabled && place->touchable;
}

// Watches a demonstration frame by frame and returns the positions in the order they jumped;
// `shot` is taken while the first character is in the air.
std::vector<int> watchDemonstration(DriverSession& driver, const fs::path& shot = {}) {
  std::vector<int> sequence;
  // A character still in the air from an answer does not count.
  std::array<bool, 5> inAir{};
  jumpsStarted(driver.tree(), inAir);
  for (int frame = 0; frame < 60 * 30; ++frame) {
    const DriverTree tree = driver.tree();
    if (answering(tree)) break;
    for (int p : jumpsStarted(tree, inAir)) sequence.push_back(p);
    if (!shot.empty() && sequence.size() == 1 && !fs::exists(shot)) {
      driver.advance(0.15);  // up in the air
      driver.shot(shot);
      continue;
    }
    driver.send({{"cmd", "advance"}, {"frames", 1}});
  }
  return sequence;
}

void tapPlace(DriverSession& driver, int position) {
  const auto place = driver.tree().named("place" + std::to_string(position + 1));
  ASSERT_TRUE(place);
  driver.tap(*place);
}

// The bonus game after Bonus: its introduction, two sequences repeated right (3 jumps, then 5)
// and the third wrong at its first touch, to the bonus result window a second later. Returns
// what that window shows; screenshots go to `shots` when it is named.
ShownResult playBonusGame(DriverSession& driver, const fs::path& shots = {}) {
  ShownResult none;
  EXPECT_TRUE(waitForPage(driver, "BonusGamePage"));
  driver.advance(1.1);
  const auto ok = driver.tree().named("okButton");
  EXPECT_TRUE(ok && ok->visible);
  if (!ok) return none;
  if (!shots.empty()) driver.shot(shots / "bonus-introduction.png");
  driver.tap(*ok);
  driver.advance(2.9);

  for (int k = 1; k <= 2; ++k) {
    const auto sequence =
        watchDemonstration(driver, k == 1 && !shots.empty() ? shots / "demonstration.png" : "");
    EXPECT_EQ(sequence.size(), static_cast<std::size_t>(2 * k + 1));
    for (int p : sequence) tapPlace(driver, p);
    driver.advance(0.3);
  }

  const auto third = watchDemonstration(driver);
  EXPECT_EQ(third.size(), 7u);
  if (third.empty()) return none;
  tapPlace(driver, (third[0] + 1) % 5);
  driver.advance(0.3);
  EXPECT_EQ(driver.tree().count("failImg"), 1);
  if (!shots.empty()) driver.shot(shots / "fail.png");
  driver.advance(0.6);
  EXPECT_FALSE(driver.tree().ofType("BonusGameResultWindow")) << "not before a second";
  driver.advance(0.2);
  EXPECT_TRUE(driver.tree().ofType("BonusGameResultWindow"));
  driver.advance(0.5);
  const DriverTree bonusResult = driver.tree();
  if (!shots.empty()) driver.shot(shots / "bonus-result.png");
  return shownResult(bonusResult, "BonusGameResultWindow");
}

TEST(DriverBonusTest, AGameItsBonusTwoSequencesRightTheThirdWrongAndBackToTheReadyPage) {
  const fs::path shots = fs::path(PAIRORA_SHOTS_DIR) / "bonus";
  const fs::path data = freshDataFolder("bonus-run");
  DriverSession driver({PAIRORA_BINARY, "--driver", "--open", "game", "--seed", "424242"},
                       {{"PAIRORA_DATA_DIR", data.string()}});
  ASSERT_TRUE(driver.running());
  ASSERT_TRUE(waitForPage(driver, "GamePage"));
  playCardGame(driver);
  const ShownResult card = toResultWindow(driver, shots / "result-window.png");

  tapNamed(driver, "bonus_btn");
  const ShownResult combined = playBonusGame(driver, shots);
  EXPECT_EQ(combined.score, card.score + 8000);
  EXPECT_EQ(combined.xp, (card.score + 8000) / 1000);
  EXPECT_EQ(combined.coin, card.coin);

  tapNamed(driver, "ok_btn");
  EXPECT_TRUE(waitForPage(driver, "ReadyPage"));
  for (const char* name :
       {"result-window", "bonus-introduction", "demonstration", "fail", "bonus-result"})
    EXPECT_TRUE(fs::exists(shots / (std::string(name) + ".png"))) << name;
  driver.quit();
}

TEST_F(DriverBackendTest, OkSavesTheResultThenTheLevelUpWindowItsReward) {
  const std::string id = makeRecord("ok", /*exp=*/999, /*bestScore=*/0);
  DriverSession driver({PAIRORA_BINARY, "--driver", "--open", "game", "--seed", "5150"}, env);
  ASSERT_TRUE(driver.running());
  ASSERT_TRUE(waitForPage(driver, "GamePage"));
  playCardGame(driver);
  const ShownResult card = toResultWindow(driver);
  EXPECT_TRUE(pendingEntry());

  tapNamed(driver, "ok_btn");
  driver.advance(0.5);
  const DriverTree levelUp = driver.tree();
  ASSERT_TRUE(levelUp.ofType("LevelUpWindow")) << "999 + " << card.xp << " crosses 1000";
  const auto ok = levelUp.named("ok_btn");
  EXPECT_TRUE(ok && ok->visible) << "its save has completed: OK shows";
  EXPECT_FALSE(pendingEntry());
  tapNamed(driver, "ok_btn");
  EXPECT_TRUE(waitForPage(driver, "ReadyPage"));
  driver.quit();

  const json record = stored(id);
  EXPECT_EQ(record["exp"], 999 + card.xp);
  EXPECT_EQ(coinsOf(record), 1000 + card.coin);
  EXPECT_EQ(record["best_score"], card.score);
  EXPECT_EQ(record["season_score"], card.score);
  EXPECT_EQ(qtyOf(record, 2), 6) << "one ruby";
  EXPECT_EQ(record["heart"], 5);
  EXPECT_EQ(record["user_id"], me->user_id()) << "the record keeps its identity";
}

TEST_F(DriverBackendTest, BonusSavesTheCardGameAndTheBonusScoreTogether) {
  const std::string id = makeRecord("bonus", /*exp=*/0, /*bestScore=*/900000000);
  DriverSession driver({PAIRORA_BINARY, "--driver", "--open", "game", "--seed", "6160"}, env);
  ASSERT_TRUE(driver.running());
  ASSERT_TRUE(waitForPage(driver, "GamePage"));
  playCardGame(driver);
  const ShownResult card = toResultWindow(driver);
  tapNamed(driver, "bonus_btn");
  const ShownResult combined = playBonusGame(driver);
  ASSERT_EQ(combined.score, card.score + 8000);
  EXPECT_EQ(stored(id)["exp"], 0) << "Bonus saved nothing";
  tapNamed(driver, "ok_btn");
  driver.advance(0.5);
  if (driver.tree().ofType("LevelUpWindow")) tapNamed(driver, "ok_btn");
  EXPECT_TRUE(waitForPage(driver, "ReadyPage"));
  driver.quit();

  const json record = stored(id);
  EXPECT_EQ(record["exp"], combined.xp);
  EXPECT_EQ(coinsOf(record), 1000 + card.coin);
  EXPECT_EQ(record["season_score"], combined.score);
  EXPECT_EQ(record["best_score"], 900000000) << "the stored best score is higher";
  EXPECT_FALSE(pendingEntry());
}

TEST_F(DriverBackendTest, ARunKilledDuringTheBonusGamePaysTheCardGameOnceAtTheNextStart) {
  const std::string id = makeRecord("crash", /*exp=*/400, /*bestScore=*/900000000);

  // Run 1: a game, its result, Bonus, and the run is killed during the bonus game.
  ShownResult card;
  {
    DriverSession driver({PAIRORA_BINARY, "--driver", "--open", "game", "--seed", "777"}, env);
    ASSERT_TRUE(driver.running());
    ASSERT_TRUE(waitForPage(driver, "GamePage"));
    playCardGame(driver);
    card = toResultWindow(driver);
    tapNamed(driver, "bonus_btn");
    ASSERT_TRUE(waitForPage(driver, "BonusGamePage"));
    driver.advance(1.1);
    tapNamed(driver, "okButton");
    driver.advance(3.5);  // in the first demonstration
    driver.kill();
  }
  const auto entry = pendingEntry();
  ASSERT_TRUE(entry) << "the earnings wait on the device";
  EXPECT_EQ((*entry)["score"], card.score);
  EXPECT_EQ(stored(id)["exp"], 400) << "nothing was saved before the kill";

  // Run 2: the next start pays them, once, and the entry goes.
  startAndQuit("778");
  EXPECT_FALSE(pendingEntry());
  const json record = stored(id);
  EXPECT_EQ(record["exp"], 400 + card.xp);
  EXPECT_EQ(coinsOf(record), 1000 + card.coin);
  EXPECT_EQ(record["season_score"], card.score);
  EXPECT_EQ(record["best_score"], 900000000);
  EXPECT_EQ(record["user_id"], me->user_id()) << "the record keeps its identity";

  // Run 3: as if a run had crashed after that save but before the store was cleared: the
  // entry is back, and the record's values tell that it was paid.
  {
    eng::LocalStore device(GameConfig::GAME_KEY, storeFolder(data));
    device.set("pending_result", *entry);
    ASSERT_TRUE(device.flush());
  }
  startAndQuit("779");
  const json again = stored(id);
  EXPECT_EQ(again["exp"], record["exp"]);
  EXPECT_EQ(coinsOf(again), coinsOf(record));
  EXPECT_FALSE(pendingEntry());
}

// The backend out of reach, in the player's language. Each message says what happened and what
// happens next, and what it promises holds: once the backend is back, the retry the message
// offers loads the player, or saves the result exactly once.
class DriverMessagesTest : public DriverBackendTest,
                           public ::testing::WithParamInterface<std::string> {
 protected:
  // The text of the next window of that class to open (advancing up to `seconds`), or none.
  static std::optional<std::string> waitForWindow(DriverSession& driver, const std::string& name,
                                                  double seconds = 60) {
    for (double t = 0; t <= seconds; t += 0.5) {
      const json trace = driver.trace();
      for (const auto& e : trace.value("events", json::array()))
        if (e.value("kind", "") == "window" && e.value("action", "") == "open" &&
            e.value("name", "") == name)
          return e.value("text", "");
      driver.advance(0.5);
    }
    return std::nullopt;
  }
  // On to the ready page, through the level-up window when the level rose.
  static bool toReadyPage(DriverSession& driver) {
    for (double t = 0; t < 15; t += 0.25) {
      if (sawPage(driver, "ReadyPage")) return true;
      const DriverTree tree = driver.tree();
      if (tree.ofType("LevelUpWindow"))
        if (const auto ok = tree.named("ok_btn"); ok && ok->visible) driver.tap(*ok);
      driver.advance(0.25);
    }
    return false;
  }
  // A text of the game in the language of the test.
  std::string said(const char* text) const {
    SpeakScope language(GetParam());
    return tr(text);
  }
  std::vector<std::string> args(const std::string& page, const std::string& seed) const {
    return {PAIRORA_BINARY, "--driver", "--open", page, "--seed", seed, "--language", GetParam()};
  }
};

TEST_P(DriverMessagesTest, AtStartAtOkAndAfterTheBonusGameThePlayerIsToldWhatHappensNext) {
  const std::string id = makeRecord("messages-" + GetParam(), /*exp=*/0, /*bestScore=*/0);
  testing::LoopbackProxy proxy(stack.url);
  env.emplace_back("PAIRORA_PARSE_URL", proxy.endpoint());

  // The start: the record cannot be loaded. The player is told so and offered another try, which
  // loads it once the backend is back.
  {
    proxy.setReachable(false);
    DriverSession driver(args("title", "31"), env);
    ASSERT_TRUE(driver.running());
    ASSERT_TRUE(waitForPage(driver, "TitlePage"));
    driver.advance(3);
    tapNamed(driver, "guestButton");
    driver.advance(0.5);
    driver.trace();               // the guest's warning opened
    tapNamed(driver, "yes_btn");  // and is answered
    const auto told = waitForWindow(driver, "NewConfirmWindow");
    ASSERT_TRUE(told);
    EXPECT_EQ(*told, said(WindowTexts::SERVER_UNREACHABLE_RETRY));
    driver.advance(0.5);
    driver.shot(fs::path(PAIRORA_SHOTS_DIR) / ("messages-" + GetParam()) / "start.png");
    proxy.setReachable(true);
    tapNamed(driver, "yes_btn");  // try again
    EXPECT_TRUE(waitForPage(driver, "ReadyPage"));
    driver.quit();
  }

  // The result's OK: not saved yet, kept, and saved by the next OK.
  long long paidXp = 0;
  {
    DriverSession driver(args("game", "32"), env);
    ASSERT_TRUE(driver.running());
    ASSERT_TRUE(waitForPage(driver, "GamePage"));
    playCardGame(driver);
    const ShownResult card = toResultWindow(driver);
    proxy.setReachable(false);
    tapNamed(driver, "ok_btn");
    const auto told = waitForWindow(driver, "AlertWindow");
    ASSERT_TRUE(told);
    EXPECT_EQ(*told, said(WindowTexts::SAVE_FAILED_RETRY));
    driver.advance(0.5);
    driver.shot(fs::path(PAIRORA_SHOTS_DIR) / ("messages-" + GetParam()) / "result-ok.png");
    EXPECT_TRUE(pendingEntry()) << "the result waits on the device";
    proxy.setReachable(true);
    tapNamed(driver, "ok_btn");  // the alert's
    driver.advance(0.5);
    tapNamed(driver, "ok_btn");  // the result's again
    EXPECT_TRUE(toReadyPage(driver));
    driver.quit();
    const json record = stored(id);
    EXPECT_EQ(record["exp"], card.xp);
    EXPECT_EQ(record["best_score"], card.score);
    paidXp = card.xp;
  }

  // The bonus result's OK: the card game and the bonus score, saved together by the next OK.
  {
    DriverSession driver(args("game", "33"), env);
    ASSERT_TRUE(driver.running());
    ASSERT_TRUE(waitForPage(driver, "GamePage"));
    playCardGame(driver);
    toResultWindow(driver);
    tapNamed(driver, "bonus_btn");
    const ShownResult combined = playBonusGame(driver);
    proxy.setReachable(false);
    tapNamed(driver, "ok_btn");
    const auto told = waitForWindow(driver, "AlertWindow");
    ASSERT_TRUE(told);
    EXPECT_EQ(*told, said(WindowTexts::SAVE_FAILED_RETRY));
    driver.advance(0.5);
    driver.shot(fs::path(PAIRORA_SHOTS_DIR) / ("messages-" + GetParam()) / "bonus-ok.png");
    proxy.setReachable(true);
    tapNamed(driver, "ok_btn");
    driver.advance(0.5);
    tapNamed(driver, "ok_btn");
    EXPECT_TRUE(toReadyPage(driver));
    driver.quit();
    EXPECT_EQ(stored(id)["exp"], paidXp + combined.xp);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, DriverMessagesTest, ::testing::Values("en", "ko"),
                         [](const auto& param) { return param.param; });

}  // namespace
}  // namespace pairora::test
