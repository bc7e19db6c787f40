#include "game/data/Level.h"

namespace pairora {

const std::vector<Level>& Level::levels() {
  static const std::vector<Level> table = [] {
    std::vector<Level> t(ROWS + 1);
    for (int l = 1; l <= ROWS; ++l) t[l] = Level{l, 500LL * l * (l - 1)};
    return t;
  }();
  return table;
}

int Level::calcLevel(long long xp) {
  const auto& t = levels();
  for (int l = 1; l <= ROWS; ++l)
    if (t[l].startXp > xp) return l - 1;
  return MAX_LEVEL;
}

long long Level::findStartXp(int lv) {
  if (lv < 1 || lv > ROWS) return 0;
  return levels()[lv].startXp;
}

double Level::progress(long long xp) {
  int l = calcLevel(xp);
  if (l < 1) return 0;
  long long from = findStartXp(l);
  long long span = findStartXp(l + 1) - from;
  if (span <= 0) return 1;
  double f = static_cast<double>(xp - from) / static_cast<double>(span);
  return f < 0 ? 0 : (f > 1 ? 1 : f);
}

}  // namespace pairora
