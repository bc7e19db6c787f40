#pragma once
// How the benchmarks play: the first two cards that can be turned and show the same face.
#include <cstddef>

#include "game/ui/page/GamePage.h"

namespace bench {

// Turns the first matching pair of touchable cards; false when there is none.
inline bool turnMatchingPair(pairora::GamePage& page) {
  const auto& cards = page.dealtCards();
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (!cards[i]->touchable()) continue;
    for (std::size_t j = i + 1; j < cards.size(); ++j) {
      if (cards[j]->touchable() && cards[j]->idx() == cards[i]->idx()) {
        page.selectCardSymbol(cards[i]);
        page.selectCardSymbol(cards[j]);
        return true;
      }
    }
  }
  return false;
}

}  // namespace bench
