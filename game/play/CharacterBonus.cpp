#include "game/play/CharacterBonus.h"

#include <algorithm>
#include <cmath>

#include "game/conf/GameConfig.h"
#include "game/data/Character.h"
#include "game/log/CharacterLog.h"

namespace pairora {

CharacterBonus::CharacterBonus(const Character* character, int level)
    // A level from a damaged record counts as the nearest one a character can have.
    : character_(character), level_(std::clamp(level, 1, GameConfig::MAX_CHARACTER_LV)) {}

CharacterBonus CharacterBonus::of(const CharacterLog* log) {
  return log ? CharacterBonus(log->character(), log->lv()) : CharacterBonus();
}

int CharacterBonus::percent(const std::string& effect) const {
  if (!character_ || !CharacterEffect::isPercent(effect)) return 0;
  const auto& names = character_->effectNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == effect)
      return static_cast<int>(std::lround(std::max(0.0, character_->effectValue(i, level_))));
  return 0;
}

long long CharacterBonus::added(const std::string& effect, long long amount) const {
  return percentOf(amount, percent(effect));
}

long long CharacterBonus::percentOf(long long amount, int percent) {
  if (amount <= 0 || percent <= 0) return 0;
  return (amount * percent + 99) / 100;
}

}  // namespace pairora
