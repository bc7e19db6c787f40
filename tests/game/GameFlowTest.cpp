// The flow of a game on the virtual clock: the ready phase, sets following each other, the
// game clock and time-over with the recorded result, items that lengthen the game, pausing,
// the back key and leaving, and the pool of cards across deals.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "GameFixture.h"
#include "engine/display/KeyboardEvent.h"
#include "game/ui/gage/TimeGage.h"
#include "game/ui/panel/GamePausePanel.h"
#include "game/ui/symbol/EquippedItemSymbol.h"

namespace pairora::test {
namespace {

constexpr double E = 0.0005;  // a step just short of a due time

struct ReadyCase {
  std::vector<int> items;
  double readyAt;
  double goAt;
  friend void PrintTo(const ReadyCase& c, std::ostream* os) {
    *os << c.items.size() << " items, ready at " << c.readyAt;
  }
};

class ReadyPhaseTest : public GameFixture, public ::testing::WithParamInterface<ReadyCase> {};

TEST_P(ReadyPhaseTest, ReadyAndGoShowAtTheirTimesAndTheClockStartsAtGo) {
  const ReadyCase& c = GetParam();
  if (!c.items.empty()) signIn(c.items);
  open();
  EXPECT_EQ(page().setNumber(), 1);
  EXPECT_FALSE(page().board()->touchable());
  ASSERT_EQ(page().dealtCards().size(), 4u);

  run(c.readyAt - E);
  EXPECT_EQ(shown("gameReady"), 0);
  page().showHint();  // before go the hint button does nothing
  EXPECT_EQ(page().hintCount(), 1);
  run(E);
  EXPECT_EQ(shown("gameReady"), 1);
  EXPECT_FALSE(page().clockRunning());

  run(c.goAt - c.readyAt - E);
  EXPECT_EQ(shown("gameGo"), 0);
  EXPECT_DOUBLE_EQ(page().timeLeft(), page().playDuration());
  run(E);
  EXPECT_EQ(shown("gameGo"), 1);
  EXPECT_TRUE(page().clockRunning());
  EXPECT_TRUE(page().board()->touchable());
  for (const auto& card : page().dealtCards()) EXPECT_TRUE(card->opened());
  EXPECT_EQ(page().closingCards().size(), 3u);

  // The first look of set 1 lasts 0.5 s; then three of the four cards turn face down.
  run(0.5 - E);
  for (const auto& card : page().dealtCards()) EXPECT_TRUE(card->opened());
  run(E);
  int faceUp = 0;
  for (const auto& card : page().dealtCards()) {
    EXPECT_EQ(card->opened(), !page().isClosing(card.get()));
    faceUp += card->opened() ? 1 : 0;
  }
  EXPECT_EQ(faceUp, 1);
  // The indicators fade away and leave the page.
  run(1);
  EXPECT_EQ(shown("gameReady") + shown("gameGo"), 0);
}

INSTANTIATE_TEST_SUITE_P(Items, ReadyPhaseTest,
                         ::testing::Values(ReadyCase{{}, 3.03, 4.03},
                                           ReadyCase{{101, 103}, 6.03, 7.03},
                                           ReadyCase{{104}, 4.53, 5.53},
                                           ReadyCase{{102, 105, 106, 107}, 3.03, 4.03}),
                         [](const ::testing::TestParamInfo<ReadyCase>& param) {
                           std::string name = "items";
                           for (int id : param.param.items) name += "_" + std::to_string(id);
                           return param.param.items.empty() ? std::string("noItems") : name;
                         });

class GameFlowTest : public GameFixture {};

TEST_F(GameFlowTest, AutomaticItemsAreUsedInTheReadyPhaseOneAfterAnother) {
  signIn({103, 102, 101});
  open();
  const auto& symbols = page().itemSymbols();
  ASSERT_EQ(symbols.size(), 3u);
  EXPECT_FLOAT_EQ(symbols[0]->y() - 0, symbols[1]->y() - 150);  // 150 apart downwards
  run(2.1 - E);
  EXPECT_EQ(symbols[0]->alpha(), 1);
  run(E);  // 103 starts: its symbol fades to a quarter, a copy flies to the time gauge
  EXPECT_FLOAT_EQ(symbols[0]->alpha(), 0.25f);
  EXPECT_FALSE(symbols[0]->touchable());
  EXPECT_DOUBLE_EQ(page().playDuration(), 30);
  run(1.5 - E);
  EXPECT_DOUBLE_EQ(page().playDuration(), 30);
  run(E);  // arrived: used
  EXPECT_DOUBLE_EQ(page().playDuration(), 40);
  EXPECT_FLOAT_EQ(symbols[0]->alpha(), 0.5f);
  // 101 is the second automatic item; 102 waits for a tap.
  EXPECT_DOUBLE_EQ(page().comboDuration(), 2);
  run(1.5);
  EXPECT_DOUBLE_EQ(page().comboDuration(), 3);
  EXPECT_TRUE(symbols[1]->isEnabled());
}

TEST_F(GameFlowTest, ATappedItemIsUsedOnceAndThenIgnoresTaps) {
  signIn({102});
  openAndGo(4.03, 0.5);
  const auto symbol = page().itemSymbols()[0];
  const eng::Point at = symbol->localToGlobal(eng::Point(70, 70));
  auto tap = [&] {
    stage_->processTouch(1, eng::TouchPhase::Began, at.x, at.y);
    stage_->processTouch(1, eng::TouchPhase::Ended, at.x, at.y);
  };
  tap();
  EXPECT_FALSE(symbol->isEnabled());
  EXPECT_FLOAT_EQ(symbol->alpha(), 0.5f);
  for (const auto& card : page().dealtCards()) EXPECT_TRUE(card->opened());
  run(3);
  for (const auto& card : page().dealtCards())
    EXPECT_EQ(card->opened(), !page().isClosing(card.get()));
  tap();  // disabled: nothing opens
  for (const auto& card : page().dealtCards())
    EXPECT_EQ(card->opened(), !page().isClosing(card.get()));
}

TEST_F(GameFlowTest, Item103MakesAThirtySecondGameFortySecondsLong) {
  signIn({103});
  openAndGo(5.53);  // one automatic item: "go" 1.5 s later
  EXPECT_DOUBLE_EQ(page().playDuration(), 40);
  EXPECT_EQ(page().timeGage()->maxValue(), 40);
  EXPECT_DOUBLE_EQ(page().timeLeft(), 40);
  run(40 - E);
  EXPECT_FALSE(page().timeIsOver());
  run(E);
  EXPECT_TRUE(page().timeIsOver());
}

TEST_F(GameFlowTest, SetTwoFollowsTheLastPairOfSetOneAfterAFifthOfASecond) {
  openAndGo();
  matchPair();
  matchPair();  // resolved now
  EXPECT_EQ(page().matchedCards(), 4);
  run(0.11 - E);
  EXPECT_EQ(page().setNumber(), 1);
  run(E);
  EXPECT_EQ(page().setNumber(), 2);
  ASSERT_EQ(page().dealtCards().size(), 8u);
  EXPECT_EQ(page().matchedCards(), 0);
  EXPECT_EQ(page().closingCards().size(), 4u);
  run(GameConfig::CARD_FLIP_TIME);
  for (const auto& card : page().dealtCards()) EXPECT_TRUE(card->opened());
  // No ready phase: the first look of set 2 is 0.5 + 0.25 * 2 = 1.0 s.
  run(1.0 - GameConfig::CARD_FLIP_TIME - E);
  for (const auto& card : page().dealtCards()) EXPECT_TRUE(card->opened());
  run(E);
  for (const auto& card : page().dealtCards())
    EXPECT_EQ(card->opened(), !page().isClosing(card.get()));
}

TEST_F(GameFlowTest, TimeOverStopsTheBoardAndRecordsTheResultTwoSecondsLater) {
  auto me = signIn({}, 10);  // Tobo at level 10 plays 9 s longer
  openAndGo();
  EXPECT_DOUBLE_EQ(page().playDuration(), 39);
  matchPair();
  matchPair();
  run(0.5);
  matchPair();
  const long long score = page().score();
  // 100 * set * (combo before the match + 1): set 1 scores 100 and 100, set 2 then 400.
  EXPECT_EQ(score, 100 + 100 + 2 * 100 * 2);
  const double left = page().timeLeft();
  run(left - E);
  EXPECT_FALSE(page().timeIsOver());
  EXPECT_TRUE(page().board()->touchable());
  run(E);
  EXPECT_TRUE(page().timeIsOver());
  EXPECT_FALSE(page().board()->touchable());
  EXPECT_EQ(shown("gameTimeOver"), 1);
  const int hints = page().hintCount();
  page().showHint();  // after time-over the hint button does nothing
  EXPECT_EQ(page().hintCount(), hints);

  run(1.25);
  EXPECT_EQ(shown("gameTimeOver"), 0);
  run(0.75 - E);
  EXPECT_EQ(me->game1Score, 0);
  run(E);
  const long long bonus =
      static_cast<long long>(std::floor(10.0 / 100 * score * 0.5 + score * 0.01));
  EXPECT_EQ(me->game1LevelBonus, bonus);
  EXPECT_EQ(me->game1Score, score + bonus);
  EXPECT_EQ(me->game1MaxComboCount, page().maxComboCount());
  EXPECT_EQ(me->game1FeverCount, 0);
  EXPECT_EQ(me->game1SetNo, 2);
}

TEST_F(GameFlowTest, PlayerPropertiesAndTheCharacterSetUpTheGame) {
  struct Case {
    bool signedIn;
    int characterID, level, timeLv, hintLv, feverLv, comboLv;
    double playDuration, comboDuration, feverDuration;
    int hints;
  };
  const std::vector<Case> cases = {
      {false, 1, 1, 1, 1, 1, 1, 30, 2, 1, 1},  // no player
      {true, 1, 1, 1, 1, 1, 1, 30, 2, 1, 1},   // first run
      {true, 1, 5, 3, 2, 4, 11, 36, 3, 1.3,
       2},  // Tobo level 5: 4 s more; fever level 4 keeps its tenths
      {true, 2, 7, 1, 1, 1, 1, 30, 2, 1, 1},  // Kemi's "xpBonus" changes nothing in the game
  };
  for (const Case& c : cases) {
    renew(7);
    GameManager::current().setMe(nullptr);
    if (c.signedIn) {
      auto me = signIn({}, c.level, c.characterID);
      me->setTimeLv(c.timeLv);
      me->setHintLv(c.hintLv);
      me->setFeverLv(c.feverLv);
      me->setComboLv(c.comboLv);
    }
    open();
    EXPECT_DOUBLE_EQ(page().playDuration(), c.playDuration) << c.characterID << "/" << c.level;
    EXPECT_NEAR(page().comboDuration(), c.comboDuration, 1e-9);
    EXPECT_NEAR(page().feverDuration(), c.feverDuration, 1e-9);
    EXPECT_EQ(page().hintCount(), c.hints);
    EXPECT_EQ(page().timeGage()->maxValue(), static_cast<int>(c.playDuration));
  }
}

TEST_F(GameFlowTest, PauseHoldsTheClockTheComboTimerAndAPendingRestore) {
  openAndGo();
  matchPair();
  matchPair();
  run(0.11 + 1.0);  // set 2, after its first look
  ASSERT_EQ(page().setNumber(), 2);
  matchPair();
  EXPECT_TRUE(page().comboPending());
  run(0.5);
  const auto [a, b] = findMismatch();
  ASSERT_TRUE(a && b);
  page().selectCardSymbol(a);
  page().selectCardSymbol(b);
  run(0.5);
  const double left = page().timeLeft();
  page().pause(true);
  EXPECT_TRUE(page().isPaused());
  run(10);
  EXPECT_DOUBLE_EQ(page().timeLeft(), left);
  EXPECT_TRUE(page().comboPending());
  EXPECT_EQ(page().selectedCards().size(), 2u);
  page().showHint();  // the hint button does nothing while paused
  EXPECT_EQ(page().hintCount(), 1);

  page().pause(false);
  // The combo window (2 s) was armed 1.0 s before the pause, the restore (2 s) 0.5 s before.
  run(1.0 - E);
  EXPECT_TRUE(page().comboPending());
  run(E);
  EXPECT_FALSE(page().comboPending());
  run(0.5 - E);
  EXPECT_EQ(page().selectedCards().size(), 2u);
  run(E);
  EXPECT_TRUE(page().selectedCards().empty());
  EXPECT_FALSE(a->opened());
  EXPECT_DOUBLE_EQ(page().timeLeft(), left - 1.5);
}

TEST_F(GameFlowTest, TheBackKeyPausesFirstAndLeavesTheGameTheSecondTime) {
  auto me = signIn();
  openAndGo();
  matchPair();
  EXPECT_TRUE(stage_->processKey(eng::key::BACK));
  EXPECT_TRUE(page().isPaused());
  EXPECT_EQ(page().pausePanel()->parent(), &page());
  EXPECT_TRUE(manager_.opened.empty());
  EXPECT_TRUE(stage_->processKey(eng::key::BACKSPACE));
  ASSERT_EQ(manager_.opened.size(), 1u);
  EXPECT_EQ(manager_.opened[0], prev_);
  // Another key is left alone.
  EXPECT_FALSE(stage_->processKey(eng::key::ENTER));
  // Leaving records nothing.
  page().close();
  run(5);
  EXPECT_EQ(me->game1Score, 0);
  EXPECT_EQ(me->game1SetNo, 0);
}

TEST_F(GameFlowTest, ThePausePanelResumesTheGameOrLeavesIt) {
  openAndGo();
  const double left = page().timeLeft();
  page().openPausePanel();
  const auto panel = page().pausePanel();
  ASSERT_EQ(panel->parent(), &page());
  ASSERT_TRUE(panel->resumeButton());
  EXPECT_FLOAT_EQ(panel->resumeButton()->y(), 0.4f * 602);
  EXPECT_FLOAT_EQ(panel->mainButton()->y(), 0.6f * 602);
  run(3);
  EXPECT_DOUBLE_EQ(page().timeLeft(), left);
  panel->resume();
  EXPECT_FALSE(page().isPaused());
  EXPECT_EQ(panel->parent(), nullptr);
  run(1);
  EXPECT_DOUBLE_EQ(page().timeLeft(), left - 1);

  page().openPausePanel();
  page().pausePanel()->main();
  ASSERT_EQ(manager_.opened.size(), 1u);
  EXPECT_EQ(manager_.opened[0], prev_);
}

TEST_F(GameFlowTest, TheSamePageOpenedAgainStartsAFreshGame) {
  signIn({106});
  openAndGo();
  matchPair();
  matchPair();
  nextSet();
  page().useItem(*page().itemSymbols()[0]);
  page().openPausePanel();
  const std::weak_ptr<eng::DisplayObject> oldBoard = page().board();
  const std::size_t idle = CardSymbol::pool().size() + page().dealtCards().size();
  page().close();
  EXPECT_TRUE(oldBoard.expired());  // nothing of the last game is kept alive
  EXPECT_EQ(CardSymbol::pool().size(), idle);
  EXPECT_EQ(page().parent(), nullptr);

  openAndGo();
  EXPECT_EQ(page().setNumber(), 1);
  EXPECT_EQ(page().score(), 0);
  EXPECT_EQ(page().coin(), 0);
  EXPECT_EQ(page().maxComboCount(), 0);
  EXPECT_FALSE(page().feverRunning());
  EXPECT_FALSE(page().isPaused());
  EXPECT_EQ(page().dealtCards().size(), 4u);
  EXPECT_TRUE(page().itemSymbols()[0]->isEnabled());
  EXPECT_DOUBLE_EQ(page().timeLeft(), 30);
  run(1);
  EXPECT_DOUBLE_EQ(page().timeLeft(), 29);
}

TEST_F(GameFlowTest, ClosingEndsTheGamesAndThePagesTweensAndNoOthers) {
  openAndGo();
  matchPair();
  matchPair();
  nextSet();
  const auto [a, b] = findMismatch();
  ASSERT_TRUE(a && b);
  page().selectCardSymbol(a);
  page().selectCardSymbol(b);  // a restore and the sound of the miss are pending
  bool otherRan = false;
  auto other = eng::tweens().delayedCall(1, [&otherRan] { otherRan = true; });
  drainSounds();
  page().close();
  run(40);  // past the miss, the combo's end and time-over
  EXPECT_TRUE(otherRan);
  const auto sounds = drainSounds();
  for (const char* name : {"matchFail", "timeOver", "showAutoHint"})
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), name), 0) << name;
}

TEST_F(GameFlowTest, DealsNeverMakeNewCardsAndEveryCardGoesBackToThePool) {
  auto& pool = CardSymbol::pool();
  openAndGo();
  const std::size_t total = pool.size() + page().dealtCards().size();
  EXPECT_GE(total, CardSymbol::POOL_SIZE);
  std::set<const CardSymbol*> seen;
  for (int matches = 0; matches < 80 && page().setNumber() < 9; ++matches) {
    if (liveCards().empty()) {
      run(0.2);
      EXPECT_EQ(pool.size() + page().dealtCards().size(), total) << "set " << page().setNumber();
      continue;
    }
    matchPair(false);
    for (const auto& c : page().dealtCards()) seen.insert(c.get());
  }
  EXPECT_GE(page().setNumber(), 8);  // a full board has been dealt
  EXPECT_LE(seen.size(), total);
  page().close();
  EXPECT_EQ(pool.size(), total);
}

}  // namespace
}  // namespace pairora::test
