// The card kinds, the deal and the closing cards of every set, the board's touch rule and the
// card pool, on a board of its own.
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

TEST_F(BoardTest, AFullBoardWithTwoCoinKindsHoldsFourCoinCards) {
  for (std::uint64_t seed = 1; seed <= 400; ++seed) {
    eng::Random::app().seed(seed);
    const auto kinds = Card::drawKinds(8);
    if (std::count_if(kinds.begin(), kinds.end(),
                      [](const CardPtr& k) { return k->idx() == 16; }) != 2)
      continue;
    eng::Random::app().seed(seed);
    board_->removeCards();
    const auto dealt = board_->deal(8);
    EXPECT_EQ(std::count_if(dealt.begin(), dealt.end(),
                            [](const CardSymbolPtr& c) { return c->idx() == 16; }),
              4);
    return;
  }
  FAIL() << "no draw with two coin kinds";
}

TEST_F(BoardTest, EveryDealFillsExactlyItsLayoutInBoardOrder) {
  const std::map<int, std::vector<int>> layouts = {
      {1, {8, 9, 14, 15}},
      {2, {2, 3, 8, 9, 14, 15, 20, 21}},
      {3, {2, 3, 8, 9, 14, 15, 20, 21}},
      {4, {2, 3, 7, 8, 9, 10, 13, 14, 15, 16, 20, 21}},
      {5, {2, 3, 7, 8, 9, 10, 13, 14, 15, 16, 20, 21}},
      {6, {1, 2, 3, 4, 7, 8, 9, 10, 13, 14, 15, 16, 19, 20, 21, 22}},
      {7, {1, 2, 3, 4, 7, 8, 9, 10, 13, 14, 15, 16, 19, 20, 21, 22}},
  };
  for (int set = 1; set <= 12; ++set) {
    board_->removeCards();
    const auto dealt = board_->deal(set);
    std::vector<int> expected;
    if (auto it = layouts.find(set); it != layouts.end()) {
      expected = it->second;
    } else {
      for (int c = 0; c < 24; ++c) expected.push_back(c);
    }
    const auto cells = occupiedCells();
    EXPECT_EQ(std::vector<int>(cells.begin(), cells.end()), expected) << "set " << set;
    // Pairs: every kind an even number of times; slots 2i and 2i+1 share a kind.
    std::map<int, int> kinds;
    for (const auto& c : dealt) ++kinds[c->idx()];
    for (const auto& [idx, n] : kinds) EXPECT_EQ(n % 2, 0) << "set " << set << " kind " << idx;
    for (std::size_t i = 0; i + 1 < dealt.size(); i += 2)
      EXPECT_EQ(dealt[i]->card(), dealt[i + 1]->card());
    // Board order: bottom row first, right to left.
    const auto order = board_->boardCards();
    for (std::size_t k = 1; k < order.size(); ++k) {
      const double prev =
          static_cast<double>(order[k - 1]->y()) * 10000 + static_cast<double>(order[k - 1]->x());
      const double here =
          static_cast<double>(order[k]->y()) * 10000 + static_cast<double>(order[k]->x());
      EXPECT_GT(prev, here);
    }
  }
}

struct ClosingCase {
  int set;
  std::set<int> counts;  // the possible numbers of closing cards
};

TEST_F(BoardTest, ClosingCardsOfEverySet) {
  const std::vector<ClosingCase> cases = {
      {1, {3}},   {2, {4}},   {3, {6}},   {4, {2, 4}}, {5, {4, 5, 7}}, {6, {4}},
      {7, {8}},   {8, {6}},   {9, {18}},  {10, {16}},  {11, {24}},     {12, {20}},
      {13, {24}}, {14, {24}}, {15, {24}}, {16, {24}},  {21, {24}},
  };
  for (const auto& c : cases) {
    for (std::uint64_t seed = 1; seed <= 25; ++seed) {
      eng::Random::app().seed(seed * 31 + static_cast<std::uint64_t>(c.set));
      board_->removeCards();
      board_->deal(c.set);
      const auto cards = board_->boardCards();
      const auto closing = board_->makeClosingCards_4x6(c.set);
      std::set<const CardSymbol*> unique;
      for (const auto& k : closing) unique.insert(k.get());
      EXPECT_EQ(unique.size(), closing.size()) << "set " << c.set << ": a card listed twice";
      EXPECT_TRUE(c.counts.count(static_cast<int>(closing.size())))
          << "set " << c.set << " closes " << closing.size();

      std::map<int, int> openPerRow, closedPerCol, closedPerRow;
      std::set<int> cols;
      for (const auto& k : cards) {
        const bool closed = unique.count(k.get()) > 0;
        const int row = static_cast<int>(std::lround(k->y() / 148)),
                  col = static_cast<int>(std::lround(k->x() / 130));
        if (!closed) ++openPerRow[row];
        if (closed) {
          ++closedPerCol[col];
          ++closedPerRow[row];
          cols.insert(col);
        }
      }
      if (c.set == 3) {  // exactly one row of two cards stays face up
        ASSERT_EQ(openPerRow.size(), 1u);
        EXPECT_EQ(openPerRow.begin()->second, 2);
      }
      if (c.set == 8) {  // exactly one full row
        ASSERT_EQ(closedPerRow.size(), 1u);
        EXPECT_EQ(closedPerRow.begin()->second, 6);
      }
      if (c.set == 4) {  // one whole column of the diamond, drawn among columns 1 to 4
        ASSERT_EQ(cols.size(), 1u);
        EXPECT_GE(*cols.begin(), 1);
        EXPECT_LE(*cols.begin(), 4);
        const int inColumn =
            static_cast<int>(std::count_if(cards.begin(), cards.end(), [&](const CardSymbolPtr& k) {
              return std::lround(k->x() / 130) == *cols.begin();
            }));
        EXPECT_EQ(closedPerCol[*cols.begin()], inColumn);
      }
      if (c.set == 5) {  // a whole column of the diamond and row 2 (4 cards) or row 3 (2 cards)
        const bool row2 = closedPerRow[2] == 4, row3 = closedPerRow[3] == 2;
        EXPECT_TRUE(row2 || row3);
        const int w = row2 ? 2 : 3;
        std::set<int> columns;  // columns of the closing cards outside the row step
        for (const auto& k : closing)
          if (std::lround(k->y() / 148) != w)
            columns.insert(static_cast<int>(std::lround(k->x() / 130)));
        EXPECT_LE(columns.size(), 1u);
      }
    }
  }
}

TEST_F(BoardTest, OnlyABeganTouchOfOneFingerOnACardSelectsIt) {
  board_->deal(2);
  const auto cards = board_->boardCards();
  ASSERT_FALSE(cards.empty());
  const CardSymbolPtr card = cards[3];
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
