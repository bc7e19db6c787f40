// The dealing rules without a board: the layout of every set, pairs and the shuffle, board
// order, and the closing cards of every set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "CardGameFixture.h"
#include "engine/core/Random.h"
#include "game/play/CardDealer.h"

namespace pairora::test {
namespace {

int cellOf(const DealtCard& c) {
  const int col = static_cast<int>(std::lround(c.x() / CardDealer::STEP_X));
  const int row = static_cast<int>(std::lround(c.y() / CardDealer::STEP_Y));
  EXPECT_FLOAT_EQ(c.x(), CardDealer::STEP_X * col);
  EXPECT_FLOAT_EQ(c.y(), CardDealer::STEP_Y * row);
  return row * 6 + col;
}

std::vector<eng::Point> placesOf(const std::vector<DealtCardPtr>& boardOrder) {
  std::vector<eng::Point> places;
  for (const auto& c : boardOrder) places.emplace_back(c->x(), c->y());
  return places;
}

TEST(CardDealerTest, AFullBoardWithTwoCoinKindsHoldsFourCoinCards) {
  eng::Random::app().seed(99);
  // The coin kind forced in front and drawn again among the first twelve.
  const auto dealt = CardDealer::deal(8, kindsOf({16, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16}));
  ASSERT_EQ(dealt.size(), 24u);
  EXPECT_EQ(std::count_if(dealt.begin(), dealt.end(),
                          [](const DealtCardPtr& c) { return c->idx() == 16; }),
            4);
}

TEST(CardDealerTest, EveryDealFillsExactlyItsLayoutInBoardOrder) {
  eng::Random::app().seed(99);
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
    const auto dealt = CardDealer::deal(set, Card::drawKinds(set), set % 2 == 0, "");
    std::vector<int> expected;
    if (auto it = layouts.find(set); it != layouts.end()) {
      expected = it->second;
    } else {
      for (int c = 0; c < 24; ++c) expected.push_back(c);
    }
    std::multiset<int> cells;
    for (const auto& c : dealt) {
      cells.insert(cellOf(*c));
      EXPECT_EQ(c->opened, set % 2 == 0);
    }
    EXPECT_EQ(std::vector<int>(cells.begin(), cells.end()), expected) << "set " << set;
    // Pairs: every kind an even number of times; slots 2i and 2i+1 share a kind.
    std::map<int, int> kinds;
    for (const auto& c : dealt) ++kinds[c->idx()];
    for (const auto& [idx, n] : kinds) EXPECT_EQ(n % 2, 0) << "set " << set << " kind " << idx;
    for (std::size_t i = 0; i + 1 < dealt.size(); i += 2)
      EXPECT_EQ(dealt[i]->card(), dealt[i + 1]->card());
    for (std::size_t i = 0; i < dealt.size(); ++i) EXPECT_EQ(dealt[i]->index(), i);
    // Board order: bottom row first, right to left.
    const auto order = CardDealer::inBoardOrder(dealt);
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

TEST(CardDealerTest, ClosingCardsOfEverySet) {
  const std::vector<ClosingCase> cases = {
      {1, {3}},   {2, {4}},   {3, {6}},   {4, {2, 4}}, {5, {4, 5, 7}}, {6, {4}},
      {7, {8}},   {8, {6}},   {9, {18}},  {10, {16}},  {11, {24}},     {12, {20}},
      {13, {24}}, {14, {24}}, {15, {24}}, {16, {24}},  {21, {24}},
  };
  for (const auto& c : cases) {
    for (std::uint64_t seed = 1; seed <= 25; ++seed) {
      eng::Random::app().seed(seed * 31 + static_cast<std::uint64_t>(c.set));
      const auto cards = CardDealer::inBoardOrder(CardDealer::deal(c.set, Card::drawKinds(c.set)));
      const auto places = CardDealer::closingPlaces(c.set, placesOf(cards));
      std::vector<DealtCardPtr> closing;
      for (std::size_t k : places) closing.push_back(cards[k]);
      std::set<const DealtCard*> unique;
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
            static_cast<int>(std::count_if(cards.begin(), cards.end(), [&](const DealtCardPtr& k) {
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

TEST(CardDealerTest, FewerKindsThanPairsDealOnlyThePairsThereAreKindsFor) {
  const auto dealt = CardDealer::deal(8, kindsOf({1, 2, 3}));
  EXPECT_EQ(dealt.size(), 6u);
  EXPECT_TRUE(CardDealer::deal(2, {}).empty());
}

}  // namespace
}  // namespace pairora::test
