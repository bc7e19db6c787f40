// The rules of play on the virtual clock, without a page: selection, matches and misses, the
// combo and its score, the fever gauge and fevers, super fevers with bonus coins, time and coin
// gains, hints, the automatic hint and the items.
#include <gtest/gtest.h>

#include <cmath>

#include "CardGameFixture.h"

namespace pairora::test {
namespace {

constexpr double E = 0.0005;

class GameRulesTest : public CardGameFixture {
 protected:
  // Matches a pair and returns what it scored.
  long long scoreOfMatch(bool plain = true) {
    const long long before = game().score();
    matchPair(plain);
    return game().score() - before;
  }
  // Set 2 of a game begun at "go" with two quick matches.
  void reachSetTwo() {
    startAndGo();
    matchPair();
    matchPair();
    nextSet();
  }
  // Matches pairs `gap` seconds apart (from one resolve to the next, the next set's deal
  // included) until `done` holds after a match.
  template <class Done>
  void playQuickly(Done done, double gap = 0.2, int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      if (liveCards().empty()) nextSet();
      matchPair();
      if (done()) return;
      run(gap - FLIP - (liveCards().empty() ? CardGame::NEXT_SET_DELAY : 0));
    }
    FAIL() << "not done after " << limit << " matches";
  }
  // A closing card that is face down, and another one of another kind.
  std::pair<DealtCardPtr, DealtCardPtr> closedMismatch() {
    for (const auto& a : game().closingCards())
      for (const auto& b : game().closingCards())
        if (a->idx() != b->idx() && !a->opened && !b->opened && !a->matched && !b->matched)
          return {a, b};
    return {nullptr, nullptr};
  }
  // Set 2 deals a pair of the kind `idx` (and plain pairs); the other sets are drawn.
  static CardGame::KindsFunc setTwoWith(int idx) {
    return [idx](int set) {
      return set == 2 ? kindsOf({idx, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) : Card::drawKinds(set);
    };
  }
};

struct ReadyCase {
  std::vector<int> items;
  double readyAt;
  double goAt;
  std::vector<double> usedAt;  // the automatic items, in column order
};

TEST_F(GameRulesTest, TheReadyPhaseUsesTheAutomaticItemsThenSaysReadyAndGo) {
  const std::vector<ReadyCase> cases = {
      {{}, 3.03, 4.03, {}},
      {{101, 103}, 6.03, 7.03, {3.6, 5.1}},
      {{104}, 4.53, 5.53, {3.6}},
      {{102, 105, 106, 107}, 3.03, 4.03, {}},
  };
  for (const ReadyCase& c : cases) {
    start({}, c.items);
    events_.drain();
    double now = 0;
    auto runTo = [&](double t) {
      run(t - now);
      now = t;
    };
    for (double used : c.usedAt) {
      runTo(used - E);
      const auto before = events_.drain();
      EXPECT_FALSE(std::any_of(before.begin(), before.end(), [](const std::string& l) {
        return l.rfind("automaticItemUsed", 0) == 0;
      })) << used;
      runTo(used);
      EXPECT_EQ(events_.drain().size(), 1u) << "one item used at " << used;
    }
    runTo(c.readyAt - E);
    EXPECT_FALSE(holdsLine(events_.drain(), "ready"));
    game().showHint();  // before go the hint does nothing
    EXPECT_EQ(game().hintCount(), 1);
    runTo(c.readyAt);
    EXPECT_TRUE(holdsLine(events_.drain(), "ready"));
    EXPECT_FALSE(game().clockRunning());
    EXPECT_FALSE(game().touchesAllowed());
    runTo(c.goAt - E);
    EXPECT_DOUBLE_EQ(game().timeLeft(), game().playDuration());
    runTo(c.goAt);
    EXPECT_TRUE(holdsLine(events_.drain(), "go"));
    EXPECT_TRUE(game().clockRunning());
    EXPECT_TRUE(game().touchesAllowed());
    EXPECT_EQ(game().closingCards().size(), 3u);
  }
}

TEST_F(GameRulesTest, QuickMatchesBuildACombo) {
  startAndGo();
  events_.drain();
  // 100 x set x (combo before the match + 1); matches 1 s apart within the 2 s window.
  EXPECT_EQ(scoreOfMatch(), 100);
  EXPECT_EQ(game().comboCount(), 0);
  run(1 - FLIP);
  EXPECT_EQ(scoreOfMatch(), 100);
  EXPECT_EQ(game().comboCount(), 1);
  auto told = events_.drain();
  EXPECT_TRUE(holdsLine(told, "matched"));
  for (const char* sound : {"combo sound 1", "combo sound 2", "combo sound 3"})
    EXPECT_FALSE(holdsLine(told, sound)) << sound;
  run(1 - FLIP);
  ASSERT_EQ(game().setNumber(), 2);
  EXPECT_EQ(scoreOfMatch(), 100 * 2 * 2);
  EXPECT_EQ(game().comboCount(), 2);
  told = events_.drain();
  EXPECT_TRUE(holdsLine(told, "combo sound 1"));
  EXPECT_FALSE(holdsLine(told, "combo sound 2"));
  run(1 - FLIP);
  EXPECT_EQ(scoreOfMatch(), 100 * 2 * 3);
  told = events_.drain();
  EXPECT_TRUE(holdsLine(told, "combo sound 2"));
  EXPECT_FALSE(holdsLine(told, "combo sound 1"));
  EXPECT_EQ(game().comboCount(), 3);
  EXPECT_EQ(game().maxComboCount(), 3);
  EXPECT_EQ(game().feverPoints(), 3);
  // The window closes 2 s after the last match: the combo and the gauge are gone.
  run(2 - E);
  EXPECT_TRUE(game().comboPending());
  run(E);
  EXPECT_EQ(game().comboCount(), 0);
  EXPECT_EQ(game().feverPoints(), 0);
  EXPECT_EQ(game().maxComboCount(), 3);
  EXPECT_TRUE(holdsLine(events_.drain(), "comboEnded"));
}

TEST_F(GameRulesTest, MatchesFartherApartThanTheWindowDoNotChain) {
  startAndGo();
  EXPECT_EQ(scoreOfMatch(), 100);
  run(2.5 - FLIP);
  EXPECT_EQ(scoreOfMatch(), 100);
  EXPECT_EQ(game().comboCount(), 0);
  EXPECT_EQ(game().feverPoints(), 0);
}

TEST_F(GameRulesTest, AMissKeepsTheComboButEmptiesTheGauge) {
  startAndGo();
  matchPair();
  run(0.3);
  matchPair();  // combo 1, gauge 1
  nextSet();
  run(0.2);
  ASSERT_EQ(game().feverPoints(), 1);
  auto [a, b] = findMismatch();
  events_.drain();
  game().select(a);
  game().select(b);
  EXPECT_EQ(game().feverPoints(), 0);
  EXPECT_EQ(game().comboCount(), 1);
  EXPECT_TRUE(game().comboPending());
  EXPECT_TRUE(holdsLine(events_.drain(), "missed"));
  run(2 * FLIP + 0.3);
  EXPECT_EQ(scoreOfMatch(), 100 * 2 * 2);  // the combo went on
  EXPECT_EQ(game().comboCount(), 2);
  EXPECT_EQ(game().feverPoints(), 1);
}

TEST_F(GameRulesTest, TheNinthChainedMatchStartsAFeverAndTheNextScoresDouble) {
  startAndGo();
  int matches = 0;
  playQuickly([&] { return ++matches == 8; });
  ASSERT_FALSE(game().feverFlag());
  EXPECT_EQ(game().feverPoints(), 7);
  events_.drain();
  run(0.2 - FLIP - (liveCards().empty() ? CardGame::NEXT_SET_DELAY : 0));
  if (liveCards().empty()) nextSet();
  matchPair();  // the ninth
  EXPECT_TRUE(game().feverFlag());
  EXPECT_TRUE(game().feverRunning());
  EXPECT_EQ(game().feverCount(), 1);
  EXPECT_TRUE(holdsLine(events_.drain(), "fever gauge 1"));
  for (const auto& c : game().dealtCards()) EXPECT_TRUE(c->opened || c->matched);

  const bool dealNext = liveCards().empty();
  if (dealNext) nextSet();
  run(0.2 - (dealNext ? CardGame::NEXT_SET_DELAY : 0));
  const int set = game().setNumber();
  const int combo = game().comboCount();
  EXPECT_EQ(scoreOfMatch(), 100LL * set * (combo + 1) * 2);
  EXPECT_EQ(game().feverPoints(), 8);  // no points while the fever lasts
  // The fever lasts the fever duration (1 s); then the closing cards turn face down again.
  run(1 - 0.2 - FLIP - E);
  EXPECT_TRUE(game().feverFlag());
  run(E);
  EXPECT_FALSE(game().feverFlag());
  EXPECT_FALSE(game().feverRunning());
  EXPECT_EQ(game().feverChainCount(), 0);
  EXPECT_EQ(game().feverPoints(), 0);
  EXPECT_TRUE(holdsLine(events_.drain(), "feverEnded"));
  for (const auto& c : game().dealtCards()) {
    if (!c->matched) {
      EXPECT_EQ(c->opened, !game().isClosing(c.get()));
    }
  }
}

TEST_F(GameRulesTest, TheFifthGaugeFeverPutsABonusCoinOnEveryCard) {
  startAndGo();
  bool sawFourth = false, checkedFifth = false;
  int lastCount = 0;
  playQuickly(
      [&] {
        if (game().feverCount() != lastCount) {
          lastCount = game().feverCount();
          const auto told = events_.drain();
          bool anyBonus = false, allBonus = true;
          for (const auto& c : game().dealtCards()) {
            anyBonus = anyBonus || !c->bonusGain.empty();
            allBonus = allBonus && c->bonusGain == "coin";
          }
          if (lastCount == 4) {
            sawFourth = true;
            EXPECT_FALSE(anyBonus) << "bonus coins at the fourth fever";
            EXPECT_FALSE(holdsLine(told, "bonus coin"));
          }
          if (lastCount == 5) {
            EXPECT_TRUE(game().superFever());
            EXPECT_TRUE(allBonus) << "no bonus coin on some card at the fifth fever";
            EXPECT_TRUE(holdsLine(told, "bonus coin"));
            checkedFifth = true;
          }
        }
        return checkedFifth;
      },
      0.15, 400);
  ASSERT_TRUE(sawFourth);
  ASSERT_TRUE(checkedFifth);
  // While the super fever lasts, a matched pair pays its bonus coin once (50), besides its own
  // gain; a set dealt meanwhile carries the bonus too.
  if (liveCards().empty()) {
    events_.drain();
    nextSet();
    for (const auto& c : game().dealtCards()) EXPECT_EQ(c->bonusGain, "coin");
    EXPECT_FALSE(holdsLine(events_.drain(), "bonus coin"));
  }
  auto [a, b] = findPlainPair();
  ASSERT_TRUE(a && b);
  ASSERT_EQ(b->bonusGain, "coin");
  const long long coins = game().coin();
  game().select(a);
  game().select(b);
  run(FLIP);
  EXPECT_EQ(game().coin(), coins + 50 + (a->card()->gain() == "coin" ? 100 : 0));
}

TEST_F(GameRulesTest, ATimeCardNeverRaisesTheTimeLeftAboveTheGameLength) {
  start({}, {}, setTwoWith(Card::TIME_KIND));
  reachSetTwo();
  auto [a, b] = findPair("time", false);
  ASSERT_TRUE(a);
  // Matched 3 s into the game: 27 s left, plus 5, but never above 30.
  run(3 - game().playDuration() + game().timeLeft() - FLIP);
  EXPECT_NEAR(game().timeLeft(), 27 + FLIP, 1e-9);
  game().select(a);
  game().select(b);
  run(FLIP);
  EXPECT_DOUBLE_EQ(game().timeLeft(), game().playDuration());
  run(0.5);
  EXPECT_DOUBLE_EQ(game().timeLeft(), 29.5);
}

TEST_F(GameRulesTest, LaterATimeCardAddsFiveSeconds) {
  start({}, {}, setTwoWith(Card::TIME_KIND));
  reachSetTwo();
  auto [a, b] = findPair("time", false);
  ASSERT_TRUE(a);
  run(10 - game().playDuration() + game().timeLeft());
  game().select(a);
  game().select(b);
  run(FLIP);
  EXPECT_NEAR(game().timeLeft(), 20 - FLIP + 5, 1e-9);
}

TEST_F(GameRulesTest, ACoinCardPaysAHundredCoinsAtOnce) {
  start({}, {}, [](int) { return kindsOf({Card::COIN_KIND, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}); });
  startAndGo();
  auto [a, b] = findPair("coin", false);
  ASSERT_TRUE(a);
  game().select(a);
  game().select(b);
  run(FLIP);
  EXPECT_EQ(game().coin(), 100);
}

TEST_F(GameRulesTest, AHintOpensOneClosedCardForTheRestOfTheSet) {
  startAndGo();
  // During the first look every closing card is face up: the hint is spent, nothing turns.
  game().showHint();
  EXPECT_EQ(game().hintCount(), 0);
  EXPECT_FALSE(game().hintUsable());
  EXPECT_EQ(game().closingCards().size(), 3u);

  eng::Random::app().seed(5);
  start();
  startAndGo(READY_PHASE, 0.5);  // after the first look
  ASSERT_EQ(game().closingCards().size(), 3u);
  game().showHint();
  EXPECT_EQ(game().hintCount(), 0);
  ASSERT_EQ(game().closingCards().size(), 2u);
  int faceUp = 0;
  for (const auto& c : game().dealtCards()) faceUp += c->opened ? 1 : 0;
  EXPECT_EQ(faceUp, 2);
  game().showHint();  // no hint left
  EXPECT_EQ(game().closingCards().size(), 2u);
}

TEST_F(GameRulesTest, Item105RevealsColumnByColumnAndSpendsAHint) {
  start({}, {105});
  startAndGo();
  game().showHint();
  ASSERT_EQ(game().hintCount(), 0);
  matchPair();
  matchPair();
  nextSet();
  run(1.0);  // set 2 after its first look: two columns of four
  for (const auto& c : game().closingCards()) ASSERT_FALSE(c->opened);
  game().useItem(105);
  EXPECT_EQ(game().hintCount(), 0);
  EXPECT_FALSE(game().hintUsable());
  auto column = [&](bool left) {
    std::vector<DealtCardPtr> out;
    for (const auto& c : game().dealtCards())
      if ((c->x() < 300) == left) out.push_back(c);
    return out;
  };
  for (const auto& c : column(true)) EXPECT_TRUE(c->opened);
  for (const auto& c : column(false)) EXPECT_EQ(c->opened, !game().isClosing(c.get()));
  run(0.5);
  for (const auto& c : column(false)) EXPECT_TRUE(c->opened);
  run(0.3 - E);
  for (const auto& c : column(true)) EXPECT_TRUE(c->opened);
  run(E);  // 0.8 s after they turned up, the closing ones turn down again
  for (const auto& c : column(true)) EXPECT_EQ(c->opened, !game().isClosing(c.get()));
  run(0.5);
  for (const auto& c : column(false)) EXPECT_EQ(c->opened, !game().isClosing(c.get()));
}

TEST_F(GameRulesTest, TappingTheSelectedCardAgainDeselectsIt) {
  startAndGo(READY_PHASE, 0.5);
  const auto a = game().closingCards().front();
  const auto partner = partnerOf(a);
  const bool partnerOpen = partner->opened;
  game().select(a);
  EXPECT_TRUE(a->opened);
  EXPECT_TRUE(game().isSelected(a.get()));
  game().select(a);
  EXPECT_FALSE(a->opened);
  EXPECT_FALSE(game().isSelected(a.get()));
  EXPECT_TRUE(game().selectedCards().empty());
  events_.drain();
  run(3);  // no automatic hint follows
  EXPECT_EQ(partner->opened, partnerOpen);
  const auto told = events_.drain();
  EXPECT_FALSE(holdsLine(told, "autoHint") || holdsLine(told, "autoHint none"));
}

TEST_F(GameRulesTest, OneCardAloneBringsTheAutomaticHint) {
  startAndGo(READY_PHASE, 0.5);
  DealtCardPtr a;
  for (const auto& c : game().closingCards())
    if (partnerOf(c) && !partnerOf(c)->opened) a = c;
  ASSERT_TRUE(a);
  const auto partner = partnerOf(a);
  game().select(a);
  events_.drain();
  run(1.5 - E);
  EXPECT_FALSE(partner->opened);
  run(E);
  EXPECT_TRUE(partner->opened);
  EXPECT_FALSE(game().isSelected(partner.get()));
  EXPECT_EQ(game().selectedCards().size(), 1u);
  EXPECT_TRUE(holdsLine(events_.drain(), "autoHint"));
}

TEST_F(GameRulesTest, AMismatchedPairIsRestoredTwoSecondsLaterOrByTheNextTap) {
  startAndGo(READY_PHASE, 0.5);
  auto [a, b] = closedMismatch();
  ASSERT_TRUE(a && b);
  game().select(a);
  game().select(b);
  run(2 - E);
  EXPECT_TRUE(a->opened && b->opened);
  EXPECT_EQ(game().selectedCards().size(), 2u);
  run(E);
  EXPECT_FALSE(a->opened || b->opened);
  EXPECT_FALSE(game().isSelected(a.get()) || game().isSelected(b.get()));
  EXPECT_TRUE(game().selectedCards().empty());

  // A third card before the restore: the pair goes back at once.
  game().select(a);
  game().select(b);
  run(0.5);
  const auto c = partnerOf(a);
  game().select(c);
  EXPECT_FALSE(game().isSelected(a.get()) || game().isSelected(b.get()));
  EXPECT_FALSE(b->opened);
  ASSERT_EQ(game().selectedCards().size(), 1u);
  EXPECT_EQ(game().selectedCards()[0], c);
}

TEST_F(GameRulesTest, TappingOneOfAMismatchedPairDeselectsItAndKeepsTheOther) {
  startAndGo(READY_PHASE, 0.5);
  auto [a, b] = closedMismatch();
  ASSERT_TRUE(a && b);
  game().select(a);
  game().select(b);
  run(0.5);
  game().select(a);
  EXPECT_FALSE(game().isSelected(a.get()));
  EXPECT_FALSE(a->opened);
  ASSERT_EQ(game().selectedCards().size(), 1u);
  EXPECT_EQ(game().selectedCards()[0], b);
  run(3);  // the restore was called off: b stays selected
  EXPECT_TRUE(b->opened);
  const long long score = game().score();
  game().select(partnerOf(b));
  run(FLIP);
  EXPECT_EQ(game().score(), score + 100);
  EXPECT_TRUE(b->matched);
}

TEST_F(GameRulesTest, ItemsChangeTheGame) {
  start({}, {101, 102, 104, 106, 107});
  startAndGo(READY_PHASE + 1.5 * 2, 0.5);       // two automatic items, then the first look of set 1
  EXPECT_DOUBLE_EQ(game().comboDuration(), 3);  // 101 used in the ready phase
  EXPECT_DOUBLE_EQ(game().feverDuration(), 2);  // 104 too

  // 102: every card face up, the closing ones face down 3 s later, a selected one too.
  game().useItem(102);
  for (const auto& c : game().dealtCards()) EXPECT_TRUE(c->opened);
  const auto selected = game().closingCards().front();
  game().select(selected);
  run(3 - E);
  EXPECT_TRUE(selected->opened);
  run(E);
  for (const auto& c : game().dealtCards()) EXPECT_EQ(c->opened, !game().isClosing(c.get()));
  game().select(selected);  // deselect

  // 106: a fever of 3 s that leaves the flag and the count alone; matches score normally.
  game().useItem(106);
  EXPECT_TRUE(game().feverRunning());
  EXPECT_FALSE(game().feverFlag());
  EXPECT_EQ(game().feverCount(), 0);
  EXPECT_EQ(scoreOfMatch(), 100);
  run(3 - FLIP - E);
  EXPECT_TRUE(game().feverRunning());
  run(E);
  EXPECT_FALSE(game().feverRunning());

  // 107 and unknown ids change nothing.
  const double combo = game().comboDuration(), length = game().playDuration();
  game().useItem(107);
  game().useItem(999);
  EXPECT_DOUBLE_EQ(game().comboDuration(), combo);
  EXPECT_DOUBLE_EQ(game().playDuration(), length);
  EXPECT_FALSE(game().feverRunning());
}

TEST_F(GameRulesTest, Item103LengthensTheGameByTenSeconds) {
  start({}, {103});
  startAndGo(READY_PHASE + 1.5);
  EXPECT_DOUBLE_EQ(game().playDuration(), 40);
  EXPECT_DOUBLE_EQ(game().timeLeft(), 40);
  run(40 - E);
  EXPECT_FALSE(game().timeIsOver());
  run(E);
  EXPECT_TRUE(game().timeIsOver());
  EXPECT_FALSE(game().touchesAllowed());
  EXPECT_TRUE(holdsLine(events_.drain(), "timeOver"));
}

TEST_F(GameRulesTest, AGaugeFeverLastsASecondLongerWithItem104) {
  start({}, {104});
  startAndGo(READY_PHASE + 1.5);
  int matches = 0;
  playQuickly([&] { return game().feverFlag() || ++matches > 20; }, 0.15);
  ASSERT_TRUE(game().feverFlag());
  run(2 - E);
  EXPECT_TRUE(game().feverFlag());
  run(E);
  EXPECT_FALSE(game().feverFlag());
}

TEST_F(GameRulesTest, AfterTimeOverTheHintDoesNothingAndAStrayCardTakesNoSelection) {
  startAndGo();
  run(30);
  ASSERT_TRUE(game().timeIsOver());
  game().showHint();
  EXPECT_EQ(game().hintCount(), 1);
  // A card of another deal, or a matched one, takes no selection either.
  auto stray = std::make_shared<DealtCard>(Card::find(1), 0, 0.0f, 0.0f);
  game().select(stray);
  EXPECT_TRUE(game().selectedCards().empty());
}

}  // namespace
}  // namespace pairora::test
