// The rules of play on the virtual clock: selection, matches and misses, the combo and its
// score, the fever gauge and fevers, super fevers with bonus coins, time and coin gains,
// hints, the automatic hint and the items used by a tap.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "GameFixture.h"
#include "engine/asset/Package.h"
#include "game/ui/gage/GameCoinGage.h"
#include "game/ui/gage/NewFeverGage.h"
#include "game/ui/symbol/EquippedItemSymbol.h"

namespace pairora::test {
namespace {

constexpr double E = 0.0005;

class GameRulesTest : public GameFixture {
 protected:
  // Matches a pair and returns what it scored.
  long long scoreOfMatch(bool plain = true) {
    const long long before = page().score();
    matchPair(plain);
    return page().score() - before;
  }
  // Renews the game with seeds 1, 2, ... and plays `reach` in each until a live pair of the
  // gain's kind is on the board; nulls when no seed below 200 deals one.
  template <class Reach>
  std::pair<CardSymbolPtr, CardSymbolPtr> seekPair(const std::string& gain, Reach reach) {
    for (std::uint64_t seed = 1; seed < 200; ++seed) {
      renew(seed);
      reach();
      if (auto pair = findPair(gain, false); pair.first) return pair;
    }
    return {nullptr, nullptr};
  }
  // Set 2 of a game begun at "go" with two quick matches.
  void reachSetTwo() {
    openAndGo();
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
  bool hasSound(const std::vector<std::string>& sounds, const std::string& name) {
    return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
  }
  // Checks the effects played when the sound library is part of the package.
  void expectSounds(const std::vector<std::string>& played, const std::vector<std::string>& present,
                    const std::vector<std::string>& absent = {}) {
    if (!soundsLoaded()) {
      // Only a package without its sound library may skip this.
      const auto library = eng::package::resolve("/sound/sounds");
      ASSERT_FALSE(library && std::filesystem::exists(*library))
          << "the sound library did not load";
      return;
    }
    for (const auto& n : present) EXPECT_TRUE(hasSound(played, n)) << n << " did not play";
    for (const auto& n : absent) EXPECT_FALSE(hasSound(played, n)) << n << " played";
  }
  // A closing card that is face down, and another one of another kind.
  std::pair<CardSymbolPtr, CardSymbolPtr> closedMismatch() {
    for (const auto& a : page().closingCards())
      for (const auto& b : page().closingCards())
        if (a->idx() != b->idx() && !a->opened() && !b->opened() && a->touchable() &&
            b->touchable())
          return {a, b};
    return {nullptr, nullptr};
  }
  CardSymbolPtr partnerOf(const CardSymbolPtr& card) {
    for (const auto& c : page().dealtCards())
      if (c != card && c->idx() == card->idx()) return c;
    return nullptr;
  }
};

TEST_F(GameRulesTest, QuickMatchesBuildACombo) {
  openAndGo();
  drainSounds();
  // 100 x set x (combo before the match + 1); matches 1 s apart within the 2 s window.
  EXPECT_EQ(scoreOfMatch(), 100);
  EXPECT_EQ(page().comboCount(), 0);
  run(1 - FLIP);
  EXPECT_EQ(scoreOfMatch(), 100);
  EXPECT_EQ(page().comboCount(), 1);
  expectSounds(drainSounds(), {"matchSuccess"}, {"combo_1", "combo_2", "combo_3"});
  run(1 - FLIP);
  ASSERT_EQ(page().setNumber(), 2);
  EXPECT_EQ(scoreOfMatch(), 100 * 2 * 2);
  EXPECT_EQ(page().comboCount(), 2);
  expectSounds(drainSounds(), {"combo_1"}, {"combo_2"});
  run(1 - FLIP);
  EXPECT_EQ(scoreOfMatch(), 100 * 2 * 3);
  expectSounds(drainSounds(), {"combo_2"}, {"combo_1"});
  EXPECT_EQ(page().comboCount(), 3);
  EXPECT_EQ(page().maxComboCount(), 3);
  EXPECT_EQ(page().feverGage()->currentValue(), 3);
  // The window closes 2 s after the last match: the combo and the gauge are gone.
  run(2 - E);
  EXPECT_TRUE(page().comboPending());
  run(E);
  EXPECT_EQ(page().comboCount(), 0);
  EXPECT_EQ(page().feverGage()->currentValue(), 0);
  EXPECT_EQ(page().maxComboCount(), 3);
}

TEST_F(GameRulesTest, MatchesFartherApartThanTheWindowDoNotChain) {
  openAndGo();
  EXPECT_EQ(scoreOfMatch(), 100);
  run(2.5 - FLIP);
  EXPECT_EQ(scoreOfMatch(), 100);
  EXPECT_EQ(page().comboCount(), 0);
  EXPECT_EQ(page().feverGage()->currentValue(), 0);
}

TEST_F(GameRulesTest, AMissKeepsTheComboButEmptiesTheGauge) {
  openAndGo();
  matchPair();
  run(0.3);
  matchPair();  // combo 1, gauge 1
  nextSet();
  run(0.2);
  ASSERT_EQ(page().feverGage()->currentValue(), 1);
  auto [a, b] = findMismatch();
  page().selectCardSymbol(a);
  page().selectCardSymbol(b);
  EXPECT_EQ(page().feverGage()->currentValue(), 0);
  EXPECT_EQ(page().comboCount(), 1);
  EXPECT_TRUE(page().comboPending());
  drainSounds();
  run(2 * FLIP);
  expectSounds(drainSounds(), {"matchFail"});
  run(0.3);
  EXPECT_EQ(scoreOfMatch(), 100 * 2 * 2);  // the combo went on
  EXPECT_EQ(page().comboCount(), 2);
  EXPECT_EQ(page().feverGage()->currentValue(), 1);
}

TEST_F(GameRulesTest, TheNinthChainedMatchStartsAFeverAndTheNextScoresDouble) {
  openAndGo();
  int matches = 0;
  playQuickly([&] { return ++matches == 8; });
  ASSERT_FALSE(page().feverFlag());
  EXPECT_EQ(page().feverGage()->currentValue(), 7);
  EXPECT_FALSE(page().feverGage()->isFull());
  drainSounds();
  run(0.2 - FLIP - (liveCards().empty() ? CardGame::NEXT_SET_DELAY : 0));
  if (liveCards().empty()) nextSet();
  matchPair();  // the ninth
  EXPECT_TRUE(page().feverFlag());
  EXPECT_TRUE(page().feverRunning());
  EXPECT_EQ(page().feverCount(), 1);
  EXPECT_EQ(page().feverGage()->feverCount(), 1);
  expectSounds(drainSounds(), {"fever"});
  for (const auto& c : page().dealtCards()) EXPECT_TRUE(c->opened() || c->popped());

  const bool dealNext = liveCards().empty();
  if (dealNext) nextSet();
  run(0.2 - (dealNext ? CardGame::NEXT_SET_DELAY : 0));
  const int set = page().setNumber();
  const int combo = page().comboCount();
  EXPECT_EQ(scoreOfMatch(), 100LL * set * (combo + 1) * 2);
  EXPECT_EQ(page().feverGage()->currentValue(), 8);  // no points while the fever lasts
  // The fever lasts the fever duration (1 s); then the closing cards turn face down again.
  run(1 - 0.2 - FLIP - E);
  EXPECT_TRUE(page().feverFlag());
  run(E);
  EXPECT_FALSE(page().feverFlag());
  EXPECT_FALSE(page().feverRunning());
  EXPECT_EQ(page().feverChainCount(), 0);
  EXPECT_EQ(page().feverGage()->currentValue(), 0);
  for (const auto& c : page().dealtCards()) {
    if (!c->popped()) {
      EXPECT_EQ(c->opened(), !page().isClosing(c.get()));
    }
  }
  EXPECT_EQ(page().effectLayer()->numChildren(), 0);
}

TEST_F(GameRulesTest, AFeverShowsTheNightSkyWithFallingStarsAndAFlicker) {
  signIn({106});
  openAndGo();
  const auto& day = page().normalBackground();
  const auto& night = page().feverBackground();
  ASSERT_TRUE(day && night) << "the background skeletons are missing from the package";
  EXPECT_TRUE(day->visible() && day->isPlaying());
  EXPECT_FALSE(night->visible());
  page().useItem(*page().itemSymbols()[0]);
  EXPECT_TRUE(page().feverRunning());
  EXPECT_FALSE(page().feverFlag());
  EXPECT_FALSE(day->visible() || day->isPlaying());
  EXPECT_TRUE(night->visible() && night->isPlaying());
  EXPECT_DOUBLE_EQ(night->timeScale(), 10);
  // Every second frame a star; every second star the sky brightens, then darkens again.
  runFrames(1.0 / 60);
  EXPECT_EQ(page().effectLayer()->numChildren(), 0);
  runFrames(1.0 / 60);
  EXPECT_EQ(page().effectLayer()->numChildren(), 1);
  EXPECT_FALSE(page().brightnessOn());
  runFrames(2.0 / 60);
  EXPECT_EQ(page().effectLayer()->numChildren(), 2);
  EXPECT_TRUE(page().brightnessOn());
  runFrames(2.0 / 60);
  EXPECT_FALSE(page().brightnessOn());
  // Pausing stops the sky that shows, resuming lets it go on at its speed.
  page().pause(true);
  EXPECT_DOUBLE_EQ(night->timeScale(), 0);
  page().pause(false);
  EXPECT_DOUBLE_EQ(night->timeScale(), 10);
  for (const auto& star : page().effectLayer()->children()) {
    EXPECT_LT(star->x(), 1920);  // began at a multiple of 40 below 1920 and moves left
    EXPECT_GE(star->y(), 0);
  }
  runFrames(1);
  EXPECT_GT(page().effectLayer()->numChildren(), 0);
  runFrames(2);  // the item's fever lasts 3 s
  EXPECT_FALSE(page().feverRunning());
  EXPECT_EQ(page().effectLayer()->numChildren(), 0);
  EXPECT_FALSE(page().brightnessOn());
  EXPECT_TRUE(day->visible() && day->isPlaying());
  EXPECT_FALSE(night->visible() || night->isPlaying());
}

TEST_F(GameRulesTest, TheFifthGaugeFeverPutsABonusCoinOnEveryCard) {
  openAndGo();
  bool sawFourth = false, checkedFifth = false;
  int lastCount = 0;
  playQuickly(
      [&] {
        if (page().feverCount() != lastCount) {
          lastCount = page().feverCount();
          bool anyBonus = false, allBonus = true;
          for (const auto& c : page().dealtCards()) {
            anyBonus = anyBonus || !c->bonusGain().empty();
            allBonus = allBonus && c->bonusGain() == "coin" && c->bonusIcon() != nullptr;
          }
          if (lastCount == 4) {
            sawFourth = true;
            EXPECT_FALSE(anyBonus) << "bonus coins at the fourth fever";
          }
          if (lastCount == 5) {
            EXPECT_TRUE(page().superFever());
            EXPECT_TRUE(allBonus) << "no bonus coin on some card at the fifth fever";
            checkedFifth = true;
          }
        }
        return checkedFifth;
      },
      0.15, 400);
  ASSERT_TRUE(sawFourth);
  ASSERT_TRUE(checkedFifth);
  // While the super fever lasts, a matched pair pays its bonus coin once (50), besides its own
  // gain; a set dealt meanwhile carries the bonus too, without the icon.
  if (liveCards().empty()) {
    nextSet();
    for (const auto& c : page().dealtCards()) {
      EXPECT_EQ(c->bonusGain(), "coin");
      EXPECT_EQ(c->bonusIcon(), nullptr);
    }
  }
  auto [a, b] = findPlainPair();
  ASSERT_TRUE(a && b);
  ASSERT_EQ(b->bonusGain(), "coin");
  const long long coins = page().coin();
  page().selectCardSymbol(a);
  page().selectCardSymbol(b);
  run(FLIP);
  EXPECT_EQ(page().coin(), coins + 50 + (a->card()->gain() == "coin" ? 100 : 0));
}

TEST_F(GameRulesTest, ATimeCardNeverRaisesTheTimeLeftAboveTheGameLength) {
  // A seed whose set 2 holds a time pair.
  auto [a, b] = seekPair("time", [this] { reachSetTwo(); });
  ASSERT_TRUE(a) << "no seed dealt a time pair in set 2";
  // Matched 3 s into the game: 27 s left, plus 5, but never above 30.
  run(3 - page().playDuration() + page().timeLeft() - FLIP);
  EXPECT_NEAR(page().timeLeft(), 27 + FLIP, 1e-9);
  page().selectCardSymbol(a);
  page().selectCardSymbol(b);
  run(FLIP);
  EXPECT_DOUBLE_EQ(page().timeLeft(), page().playDuration());
  run(0.5);
  EXPECT_DOUBLE_EQ(page().timeLeft(), 29.5);
}

TEST_F(GameRulesTest, LaterATimeCardAddsFiveSeconds) {
  auto [a, b] = seekPair("time", [this] { reachSetTwo(); });
  ASSERT_TRUE(a) << "no seed dealt a time pair in set 2";
  run(10 - page().playDuration() + page().timeLeft());
  page().selectCardSymbol(a);
  page().selectCardSymbol(b);
  run(FLIP);
  EXPECT_NEAR(page().timeLeft(), 20 - FLIP + 5, 1e-9);
}

TEST_F(GameRulesTest, ACoinCardPaysAtOnceAndTheGaugeShowsItWhenTheIconArrives) {
  auto [a, b] = seekPair("coin", [this] { openAndGo(); });
  ASSERT_TRUE(a) << "no seed dealt a coin pair in set 1";
  page().selectCardSymbol(a);
  page().selectCardSymbol(b);
  run(FLIP);
  EXPECT_EQ(page().coin(), 100);
  EXPECT_EQ(page().coinGage()->currentValue(), 0);
  run(0.1);
  EXPECT_EQ(page().coinGage()->currentValue(), 0);
  run(1.7);  // the longest flight is 1.5 s (the board's diagonal) after 0.1 s of growing
  EXPECT_EQ(page().coinGage()->currentValue(), 100);
}

TEST_F(GameRulesTest, AHintOpensOneClosedCardForTheRestOfTheSet) {
  openAndGo();
  // During the first look every closing card is face up: the hint is spent, nothing turns.
  page().showHint();
  EXPECT_EQ(page().hintCount(), 0);
  EXPECT_FALSE(page().hintButton()->enabled());
  EXPECT_EQ(page().closingCards().size(), 3u);

  renew(5);
  openAndGo(4.03, 0.5);  // after the first look
  ASSERT_EQ(page().closingCards().size(), 3u);
  page().showHint();
  EXPECT_EQ(page().hintCount(), 0);
  ASSERT_EQ(page().closingCards().size(), 2u);
  int faceUp = 0;
  for (const auto& c : page().dealtCards()) faceUp += c->opened() ? 1 : 0;
  EXPECT_EQ(faceUp, 2);
  page().showHint();  // no hint left
  EXPECT_EQ(page().closingCards().size(), 2u);
}

TEST_F(GameRulesTest, Item105RevealsColumnByColumnAndSpendsAHint) {
  signIn({105});
  openAndGo();
  page().showHint();
  ASSERT_EQ(page().hintCount(), 0);
  matchPair();
  matchPair();
  nextSet();
  run(1.0);  // set 2 after its first look: two columns of four
  for (const auto& c : page().closingCards()) ASSERT_FALSE(c->opened());
  page().useItem(*page().itemSymbols()[0]);
  EXPECT_EQ(page().hintCount(), 0);
  EXPECT_FALSE(page().hintButton()->enabled());
  EXPECT_FLOAT_EQ(page().itemSymbols()[0]->alpha(), 0.5f);
  EXPECT_FALSE(page().itemSymbols()[0]->touchable());
  auto column = [&](bool left) {
    std::vector<CardSymbolPtr> out;
    for (const auto& c : page().dealtCards())
      if ((c->x() < 300) == left) out.push_back(c);
    return out;
  };
  for (const auto& c : column(true)) EXPECT_TRUE(c->opened());
  for (const auto& c : column(false)) EXPECT_EQ(c->opened(), !page().isClosing(c.get()));
  run(0.5);
  for (const auto& c : column(false)) EXPECT_TRUE(c->opened());
  run(0.3 - E);
  for (const auto& c : column(true)) EXPECT_TRUE(c->opened());
  run(E);  // 0.8 s after they turned up, the closing ones turn down again
  for (const auto& c : column(true)) EXPECT_EQ(c->opened(), !page().isClosing(c.get()));
  run(0.5);
  for (const auto& c : column(false)) EXPECT_EQ(c->opened(), !page().isClosing(c.get()));
}

TEST_F(GameRulesTest, TappingTheSelectedCardAgainDeselectsIt) {
  openAndGo(4.03, 0.5);
  const auto a = page().closingCards().front();
  const auto partner = partnerOf(a);
  const bool partnerOpen = partner->opened();
  page().selectCardSymbol(a);
  EXPECT_TRUE(a->opened());
  EXPECT_TRUE(a->isSelected());
  page().selectCardSymbol(a);
  EXPECT_FALSE(a->opened());
  EXPECT_FALSE(a->isSelected());
  EXPECT_TRUE(page().selectedCards().empty());
  drainSounds();
  run(3);  // no automatic hint follows
  EXPECT_EQ(partner->opened(), partnerOpen);
  expectSounds(drainSounds(), {}, {"showAutoHint"});
}

TEST_F(GameRulesTest, OneCardAloneBringsTheAutomaticHint) {
  openAndGo(4.03, 0.5);
  CardSymbolPtr a;
  for (const auto& c : page().closingCards())
    if (partnerOf(c) && !partnerOf(c)->opened()) a = c;
  ASSERT_TRUE(a);
  const auto partner = partnerOf(a);
  page().selectCardSymbol(a);
  drainSounds();
  run(1.5 - E);
  EXPECT_FALSE(partner->opened());
  run(E);
  EXPECT_TRUE(partner->opened());
  EXPECT_FALSE(partner->isSelected());
  EXPECT_EQ(page().selectedCards().size(), 1u);
  expectSounds(drainSounds(), {"showAutoHint"});
}

TEST_F(GameRulesTest, AMismatchedPairIsRestoredTwoSecondsLaterOrByTheNextTap) {
  openAndGo(4.03, 0.5);
  auto [a, b] = closedMismatch();
  ASSERT_TRUE(a && b);
  page().selectCardSymbol(a);
  page().selectCardSymbol(b);
  run(2 - E);
  EXPECT_TRUE(a->opened() && b->opened());
  EXPECT_EQ(page().selectedCards().size(), 2u);
  run(E);
  EXPECT_FALSE(a->opened() || b->opened());
  EXPECT_FALSE(a->isSelected() || b->isSelected());
  EXPECT_TRUE(page().selectedCards().empty());

  // A third card before the restore: the pair goes back at once.
  page().selectCardSymbol(a);
  page().selectCardSymbol(b);
  run(0.5);
  const auto c = partnerOf(a);
  page().selectCardSymbol(c);
  EXPECT_FALSE(a->isSelected() || b->isSelected());
  EXPECT_FALSE(b->opened());
  ASSERT_EQ(page().selectedCards().size(), 1u);
  EXPECT_EQ(page().selectedCards()[0], c);
}

TEST_F(GameRulesTest, TappingOneOfAMismatchedPairDeselectsItAndKeepsTheOther) {
  openAndGo(4.03, 0.5);
  auto [a, b] = closedMismatch();
  ASSERT_TRUE(a && b);
  page().selectCardSymbol(a);
  page().selectCardSymbol(b);
  run(0.5);
  page().selectCardSymbol(a);
  EXPECT_FALSE(a->isSelected());
  EXPECT_FALSE(a->opened());
  ASSERT_EQ(page().selectedCards().size(), 1u);
  EXPECT_EQ(page().selectedCards()[0], b);
  run(3);  // the restore was called off: b stays selected
  EXPECT_TRUE(b->opened());
  const long long score = page().score();
  page().selectCardSymbol(partnerOf(b));
  run(FLIP);
  EXPECT_EQ(page().score(), score + 100);
  EXPECT_TRUE(b->popped());
}

TEST_F(GameRulesTest, ItemsChangeTheGameWhenTapped) {
  signIn({101, 102, 104, 106, 107});
  openAndGo(4.03 + 1.5 * 2, 0.5);  // two automatic items, then the first look of set 1
  const auto& items = page().itemSymbols();
  ASSERT_EQ(items.size(), 5u);
  EXPECT_DOUBLE_EQ(page().comboDuration(), 3);  // 101 used in the ready phase
  EXPECT_DOUBLE_EQ(page().feverDuration(), 2);  // 104 too

  // 102: every card face up, the closing ones face down 3 s later, a selected one too.
  page().useItem(*items[1]);
  for (const auto& c : page().dealtCards()) EXPECT_TRUE(c->opened());
  const auto selected = page().closingCards().front();
  page().selectCardSymbol(selected);
  run(3 - E);
  EXPECT_TRUE(selected->opened());
  run(E);
  for (const auto& c : page().dealtCards()) EXPECT_EQ(c->opened(), !page().isClosing(c.get()));
  page().selectCardSymbol(selected);  // deselect

  // 106: a fever of 3 s that leaves the flag and the count alone; matches score normally.
  page().useItem(*items[3]);
  EXPECT_TRUE(page().feverRunning());
  EXPECT_FALSE(page().feverFlag());
  EXPECT_EQ(page().feverCount(), 0);
  EXPECT_EQ(scoreOfMatch(), 100);
  run(3 - FLIP - E);
  EXPECT_TRUE(page().feverRunning());
  run(E);
  EXPECT_FALSE(page().feverRunning());

  // 107: only its symbol is disabled.
  page().useItem(*items[4]);
  EXPECT_FALSE(items[4]->isEnabled());
  EXPECT_FLOAT_EQ(items[4]->alpha(), 0.5f);
}

TEST_F(GameRulesTest, AGaugeFeverLastsASecondLongerWithItem104) {
  signIn({104});
  openAndGo(5.53);
  int matches = 0;
  playQuickly([&] { return page().feverFlag() || ++matches > 20; }, 0.15);
  ASSERT_TRUE(page().feverFlag());
  run(2 - E);
  EXPECT_TRUE(page().feverFlag());
  run(E);
  EXPECT_FALSE(page().feverFlag());
}

}  // namespace
}  // namespace pairora::test
