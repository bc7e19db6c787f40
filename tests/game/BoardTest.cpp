// The card kinds, the board showing a deal with its closing cards, the board's touch rule and
// the card pool, on a board of its own.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "GameFixture.h"
#include "engine/display/TouchEvent.h"
#include "game/data/Card.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/panel/CardSymbolPanel.h"

namespace pairora::test {
namespace {

class BoardTest : public CardAtlasTest {
 protected:
  void SetUp() override {
    CardAtlasTest::SetUp();
    eng::Random::app().seed(99);
    board_ = std::make_shared<CardSymbolPanel>(
        790, 602, nullptr, [this](const CardSymbolPtr& c) { selected_.push_back(c); });
    stage_->addChild(board_);
  }

  // The cells of the cards on the board.
  std::multiset<int> occupiedCells() const {
    std::multiset<int> cells;
    for (const auto& c : board_->boardCards()) {
      const int col = static_cast<int>(std::lround(c->x() / CardSymbolPanel::STEP_X));
      const int row = static_cast<int>(std::lround(c->y() / CardSymbolPanel::STEP_Y));
      EXPECT_FLOAT_EQ(c->x(), CardSymbolPanel::STEP_X * col);
      EXPECT_FLOAT_EQ(c->y(), CardSymbolPanel::STEP_Y * row);
      cells.insert(row * 6 + col);
    }
    return cells;
  }

  std::shared_ptr<CardSymbolPanel> board_;
  std::vector<CardSymbolPtr> selected_;
};

TEST(CardTest, TheCatalogueHasSeventeenSharedKinds) {
  const auto& all = Card::all();
  ASSERT_EQ(all.size(), 17u);
  for (int idx = 1; idx <= 17; ++idx) {
    EXPECT_EQ(all[idx - 1]->idx(), idx);
    EXPECT_EQ(all[idx - 1]->gain(), idx == 16 ? "coin" : idx == 17 ? "time" : "");
    EXPECT_EQ(Card::find(idx), all[idx - 1]);
  }
  EXPECT_EQ(Card::find(0), nullptr);
  EXPECT_EQ(Card::find(18), nullptr);
  EXPECT_EQ(all[2]->faceName(), "card_3_mc");
}

TEST(CardTest, TheDrawOfKindsFollowsTheSetRules) {
  // Over many draws: 12 kinds, never kind 15, no time kind in set 1, at most one time kind and
  // at most two coin kinds; both the forced coin in front and a second coin entry happen.
  int twoCoinPairsOnAFullBoard = 0, leadingCoin = 0, timeInSet2Pairs = 0;
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    eng::Random::app().seed(seed);
    for (int set : {1, 2, 8}) {
      const auto kinds = Card::drawKinds(set);
      ASSERT_EQ(kinds.size(), 12u);
      std::map<int, int> count;
      for (const auto& k : kinds) ++count[k->idx()];
      EXPECT_EQ(count[15], 0);
      EXPECT_LE(count[16], 2);
      EXPECT_LE(count[17], set == 1 ? 0 : 1);
      for (const auto& [idx, n] : count) {
        if (idx < 16) {
          EXPECT_LE(n, 1) << "plain kind " << idx << " twice";
        }
      }
      if (set == 1) {
        for (int i = 0; i < 2; ++i) EXPECT_NE(kinds[i]->gain(), "time");
      }
      if (set == 2 && (kinds[0]->idx() == 17 || kinds[1]->idx() == 17 || kinds[2]->idx() == 17 ||
                       kinds[3]->idx() == 17))
        ++timeInSet2Pairs;
      if (set == 8 && count[16] == 2) ++twoCoinPairsOnAFullBoard;
      if (kinds[0]->idx() == 16) ++leadingCoin;
    }
  }
  EXPECT_GT(twoCoinPairsOnAFullBoard, 0);
  EXPECT_GT(leadingCoin, 0);
  EXPECT_GT(timeInSet2Pairs, 0);
}

TEST_F(BoardTest, TheBoardShowsTheDealersDealInBoardOrder) {
  const auto dealt = board_->deal(4, true, "coin");
  const auto order = board_->boardCards();
  ASSERT_EQ(dealt.size(), 12u);
  ASSERT_EQ(order.size(), 12u);
  // The cells of the set, each once; the card layer in board order.
  std::multiset<int> cells = occupiedCells();
  const auto& layout = CardSymbolPanel::layoutCells(4);
  EXPECT_EQ(std::vector<int>(cells.begin(), cells.end()), layout);
  for (std::size_t k = 1; k < order.size(); ++k)
    EXPECT_GT(order[k - 1]->y() * 10000 + order[k - 1]->x(), order[k]->y() * 10000 + order[k]->x());
  for (const auto& c : dealt) {
    EXPECT_TRUE(c->opened());
    EXPECT_EQ(c->bonusGain(), "coin");
    EXPECT_EQ(c->bonusIcon(), nullptr);  // a dealt bonus carries no icon
  }
  // The closing cards are cards of the board, each once.
  board_->removeCards();
  board_->deal(1);
  const auto closing = board_->makeClosingCards_4x6(1);
  EXPECT_EQ(closing.size(), 3u);
  for (const auto& c : closing) EXPECT_EQ(c->parent(), board_->symbolContainer().get());
}

TEST_F(BoardTest, OnlyABeganTouchOfOneFingerOnACardSelectsIt) {
  board_->deal(2);
  const auto cards = board_->boardCards();
  ASSERT_FALSE(cards.empty());
  const CardSymbolPtr& card = cards[3];
  const eng::Point at = card->localToGlobal(eng::Point(60, 69));

  stage_->processTouch(1, eng::TouchPhase::Began, at.x, at.y);
  stage_->processTouch(1, eng::TouchPhase::Moved, at.x + 2, at.y);
  stage_->processTouch(1, eng::TouchPhase::Ended, at.x + 2, at.y);
  ASSERT_EQ(selected_.size(), 1u);
  EXPECT_EQ(selected_[0], card);

  // Two fingers on the card: nothing.
  eng::Touch a, b;
  a.id = 1;
  b.id = 2;
  a.phase = b.phase = eng::TouchPhase::Began;
  a.setTarget(card->back());
  b.setTarget(card->back());
  eng::TouchEvent twoFingers({a, b});
  card->back()->dispatchEvent(twoFingers);
  EXPECT_EQ(selected_.size(), 1u);

  // An empty slot (cell 0 holds no card in set 2): nothing.
  const eng::Point slot = board_->localToGlobal(eng::Point(70, 79));
  stage_->processTouch(1, eng::TouchPhase::Began, slot.x, slot.y);
  stage_->processTouch(1, eng::TouchPhase::Ended, slot.x, slot.y);
  EXPECT_EQ(selected_.size(), 1u);

  // A popped card, also during its fade: nothing.
  card->pop();
  stage_->processTouch(1, eng::TouchPhase::Began, at.x, at.y);
  stage_->processTouch(1, eng::TouchPhase::Ended, at.x, at.y);
  EXPECT_EQ(selected_.size(), 1u);
}

TEST_F(BoardTest, DealsTakeTheirCardsFromThePoolAndClearingGivesThemBack) {
  board_->removeCards();
  auto& pool = CardSymbol::pool();
  const std::size_t idle = pool.size();
  ASSERT_GE(idle, 24u);
  for (int round = 0; round < 3; ++round) {
    const auto dealt = board_->deal(8);
    EXPECT_EQ(dealt.size(), 24u);
    EXPECT_EQ(pool.size(), idle - 24);
    board_->removeCards();
    EXPECT_EQ(pool.size(), idle);
  }
  // Leaving the stage gives the cards back too.
  board_->deal(6);
  board_->removeFromParent();
  EXPECT_EQ(pool.size(), idle);
  stage_->addChild(board_);
}

TEST_F(BoardTest, AddBonusGainsPutsACoinIconOnEveryCard) {
  board_->deal(3);
  board_->addBonusGains("coin");
  for (const auto& c : board_->boardCards()) {
    EXPECT_EQ(c->bonusGain(), "coin");
    ASSERT_TRUE(c->bonusIcon());
    EXPECT_TRUE(c->bonusIcon()->visible());
    EXPECT_FALSE(c->bonusIcon()->touchable());
    EXPECT_EQ(c->bonusIcon()->texture()->name(), "coinIcon");
  }
}

}  // namespace
}  // namespace pairora::test
