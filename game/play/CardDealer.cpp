#include "game/play/CardDealer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "game/helper/GameHelper.h"

namespace pairora {
namespace {

bool near(float a, float b) { return std::abs(a - b) < 0.5f; }

// The values 0..count-1 in the order of fresh random keys.
std::vector<int> shuffledNumbers(int count) {
  std::vector<std::pair<double, int>> keyed;
  for (int i = 0; i < count; ++i) keyed.emplace_back(eng::random(), i);
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<int> out;
  for (const auto& k : keyed) out.push_back(k.second);
  return out;
}

}  // namespace

const std::vector<int>& CardDealer::layoutCells(int setNumber) {
  static const std::vector<int> set1{8, 9, 14, 15};
  static const std::vector<int> set2{2, 3, 8, 9, 14, 15, 20, 21};
  static const std::vector<int> set4{2, 3, 7, 8, 9, 10, 13, 14, 15, 16, 20, 21};
  static const std::vector<int> set6{1, 2, 3, 4, 7, 8, 9, 10, 13, 14, 15, 16, 19, 20, 21, 22};
  static const std::vector<int> set8 = [] {
    std::vector<int> all;
    for (int c = 0; c < ROWS * COLUMNS; ++c) all.push_back(c);
    return all;
  }();
  if (setNumber <= 1) return set1;
  if (setNumber <= 3) return set2;
  if (setNumber <= 5) return set4;
  if (setNumber <= 7) return set6;
  return set8;
}

eng::Point CardDealer::cellPosition(int cell) {
  return eng::Point(STEP_X * static_cast<float>(cell % COLUMNS),
                    STEP_Y * static_cast<float>(cell / COLUMNS));
}

std::vector<DealtCardPtr> CardDealer::deal(int setNumber, const std::vector<CardPtr>& kinds,
                                           bool opened, const std::string& bonusGain) {
  const std::vector<int>& cells = layoutCells(setNumber);
  const std::size_t n = std::min(cells.size(), 2 * kinds.size());
  std::vector<DealtCardPtr> dealt;
  for (std::size_t i = 0; i < n; ++i) {
    const eng::Point at = cellPosition(cells[i]);
    auto card = std::make_shared<DealtCard>(kinds[i / 2], i, at.x, at.y);
    card->opened = opened;
    card->bonusGain = bonusGain;
    dealt.push_back(std::move(card));
  }
  GameHelper::shuffle(dealt);
  return dealt;
}

long long CardDealer::boardKey(float x, float y) {
  // Positions are whole units; rounding keeps float noise out of the comparison.
  return std::llround(y) * 10000 + std::llround(x);
}

std::vector<DealtCardPtr> CardDealer::inBoardOrder(std::vector<DealtCardPtr> cards) {
  std::stable_sort(cards.begin(), cards.end(), [](const DealtCardPtr& a, const DealtCardPtr& b) {
    return boardKey(a->x(), a->y()) > boardKey(b->x(), b->y());
  });
  return cards;
}

std::vector<std::size_t> CardDealer::closingPlaces(int s,
                                                   const std::vector<eng::Point>& boardOrder) {
  const int n = static_cast<int>(boardOrder.size());
  const std::vector<int> pair = GameHelper::pickRandomIntegers(0, 3, 2);
  const int a = pair[0], b = pair[1];
  std::vector<bool> closing(static_cast<std::size_t>(n), false);
  auto closeIf = [&](auto&& rule) {
    for (int k = 0; k < n; ++k)
      if (rule(k)) closing[static_cast<std::size_t>(k)] = true;
  };
  auto closeColumn = [&](int c) {
    closeIf([&](int k) {
      return near(boardOrder[static_cast<std::size_t>(k)].x, STEP_X * static_cast<float>(c));
    });
  };
  auto closeRowAt = [&](int w) {
    closeIf([&](int k) {
      return near(boardOrder[static_cast<std::size_t>(k)].y, STEP_Y * static_cast<float>(w));
    });
  };
  // The diamond of sets 4 and 5 holds cards in columns 1 to 4; one of them is drawn.
  auto columnStep = [&] { closeColumn(1 + static_cast<int>(4 * eng::random())); };

  if (s <= 1) {
    const int v = static_cast<int>(4 * eng::random());
    closeIf([&](int k) { return k % 4 != v; });
  } else if (s == 2) {
    closeIf([&](int k) { return k / 2 == a || k / 2 == b; });
  } else if (s == 3) {
    closeIf([&](int k) { return k / 2 != a; });
  } else if (s == 4) {
    columnStep();
  } else if (s == 5) {
    columnStep();
    closeRowAt(2 + static_cast<int>(2 * eng::random()));
  } else if (s == 6) {
    closeIf([&](int k) { return k / 4 == a; });
  } else if (s == 7) {
    closeIf([&](int k) { return k / 4 == a || k / 4 == b; });
  } else if (s == 8) {
    const int v = static_cast<int>(4 * eng::random());
    closeIf([&](int k) { return k / 6 == v; });
  } else if (s % 2 == 1) {
    const int m = (s - 3) / 2;
    if (m > ROWS) {
      closeIf([](int) { return true; });  // more rows than the board has: every card
    } else {
      const std::vector<int> rows = shuffledNumbers(ROWS);
      closeIf([&](int k) {
        return std::find(rows.begin(), rows.begin() + m, k / 6) != rows.begin() + m;
      });
    }
  } else {
    const int m = (s - 2) / 2;
    if (m > COLUMNS) {
      closeIf([](int) { return true; });  // more columns than the board has: every card
    } else {
      const std::vector<int> cols = shuffledNumbers(COLUMNS);
      closeIf([&](int k) {
        return std::find(cols.begin(), cols.begin() + m, k % 6) != cols.begin() + m;
      });
    }
  }

  std::vector<std::size_t> out;
  for (int k = 0; k < n; ++k)
    if (closing[static_cast<std::size_t>(k)]) out.push_back(static_cast<std::size_t>(k));
  return out;
}

}  // namespace pairora
