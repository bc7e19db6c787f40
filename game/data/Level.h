#pragma once
// The player level table: which experience total starts which level.
#include <vector>

namespace pairora {

struct Level {
  static constexpr int MAX_LEVEL = 99;
  static constexpr int ROWS = 100;

  int lv = 0;
  long long startXp = 0;

  // Rows 1 to 100, indexed by level; index 0 is an empty row.
  static const std::vector<Level>& levels();
  // The level of an experience total: 0 below 0, at most 99.
  static int calcLevel(long long xp);
  // The smallest experience total of level lv (1 to 100); 0 outside that range.
  static long long findStartXp(int lv);
  // How far xp has come within its level, from 0 up to 1.
  static double progress(long long xp);
};

}  // namespace pairora
