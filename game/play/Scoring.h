#pragma once
// The score formulas of the card game.
#include <algorithm>
#include <cmath>

#include "game/conf/GameConfig.h"

namespace pairora {

struct Scoring {
  // A match: SCORE x set number x (combo count before the match + 1), doubled in a gauge fever.
  static long long matchScore(int setNumber, int comboCount, bool feverFlag) {
    return static_cast<long long>(GameConfig::SCORE) * setNumber * (comboCount + 1) *
           (feverFlag ? 2 : 1);
  }

  // The bonus the character's level adds to the recorded score, a fraction before the cut.
  static long long levelBonus(double characterLevel, double score) {
    return static_cast<long long>(std::floor(characterLevel / 100 * score * 0.5 + score * 0.01));
  }

  // The number of the combo sound ("combo_1" to "combo_3") a continued combo plays, chosen by
  // the fever-chain count.
  static int comboSoundNumber(int feverChainCount) { return std::clamp(feverChainCount - 1, 1, 3); }
};

}  // namespace pairora
