#include "game/data/Card.h"

#include <algorithm>

#include "engine/core/Random.h"

namespace pairora {

const std::vector<CardPtr>& Card::all() {
  static const std::vector<CardPtr> table = [] {
    std::vector<CardPtr> kinds;
    for (int idx = 1; idx <= KIND_COUNT; ++idx) {
      const char* gain = idx == COIN_KIND ? COIN : idx == TIME_KIND ? TIME : "";
      kinds.push_back(std::make_shared<Card>(idx, gain));
    }
    return kinds;
  }();
  return table;
}

CardPtr Card::find(int idx) {
  if (idx < 1 || idx > KIND_COUNT) return nullptr;
  return all()[static_cast<std::size_t>(idx - 1)];
}

std::vector<CardPtr> Card::drawKinds(int setNumber) {
  std::vector<CardPtr> list;
  // Each kind drawn gets its sort key as it joins the list.
  const auto draw = [&list](int idx) {
    CardPtr kind = find(idx);
    kind->rnd = eng::random();
    list.push_back(kind);
  };
  for (int idx = 1; idx <= PLAIN_KINDS_DEALT; ++idx) draw(idx);
  const int coins = static_cast<int>(2 * eng::random());
  for (int i = 0; i < coins; ++i) draw(COIN_KIND);
  if (setNumber >= 2) draw(TIME_KIND);
  std::stable_sort(list.begin(), list.end(),
                   [](const CardPtr& a, const CardPtr& b) { return a->rnd < b->rnd; });
  // Half of the sets lead with a coin pair, which may then stand twice in the list.
  if (eng::random() >= 0.5) list.insert(list.begin(), find(COIN_KIND));
  list.resize(12);
  return list;
}

}  // namespace pairora
