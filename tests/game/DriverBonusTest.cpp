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
#include "tests/game/DriverSession.h"
#include "tests/lang/SpeakScope.h"
#include "tests/parse/LoopbackProxy.h"
#include "tests/parse/ParseStack.h"

namespace pairora::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::array<std::string, 5> WORDS = {"wela", "rapa", "tobo", "kemi", "popo"};

// A data folder of the run's own (the device's local store lives in it).
fs::path freshDataFolder(const std::string& name) {
  fs::path dir = fs::path(PAIRORA_SHOTS_DIR) / "data" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// The device's store in a data folder, as the game reads it.
fs::path storeFolder(const fs::path& data) { return data / GameConfig::GAME_KEY; }

bool sawPage(DriverSession& driver, const std::string& page) {
  const json trace = driver.trace();
  for (const auto& e : trace.value("events", json::array()))
    if (e.value("kind", "") == "page" && e.value("name", "") == page) return true;
  return false;
}

bool waitForPage(DriverSession& driver, const std::string& page, double seconds = 10) {
  for (double t = 0; t < seconds; t += 0.1) {
    if (sawPage(driver, page)) return true;
    driver.advance(0.1);
  }
  return sawPage(driver, page);
}

// Plays the card game by matching the pairs the tree shows for a while (time cards lengthen
// the game), then lets the clock run out.
void playCardGame(DriverSession& driver) {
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
ShownResult shownResult(const DriverTree& tree, const std::string& windowType) {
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

// From time-over to the result window 2 s later; its values, and a screenshot once the backdrop
// has darkened when `shot` is named.
ShownResult toResultWindow(DriverSession& driver, const fs::path& shot = {}) {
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

void tapNamed(DriverSession& driver, const std::string& name) {
  const auto node = driver.tree().named(name);
  ASSERT_TRUE(node) << name;
  driver.tap(*node);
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
