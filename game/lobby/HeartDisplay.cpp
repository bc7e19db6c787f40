#include "game/lobby/HeartDisplay.h"

#include <algorithm>

#include "game/conf/GameConfig.h"
#include "game/helper/StringHelper.h"
#include "game/lang/Translations.h"
#include "game/log/FacebookMe.h"

namespace pairora {

HeartDisplay HeartDisplay::at(const FacebookMe* me, long long now,
                              PlayerEconomy::HeartRefill refill) {
  HeartDisplay shown;
  const int limit = std::max(0, refill.limit);
  if (!me) {
    shown.full = limit;
    shown.text = tr("MAX");
    return shown;
  }
  const int total = me->totalHeartAt(now);
  shown.full = std::clamp(total, 0, limit);
  shown.empty = limit - shown.full;
  const long long startsAt = me->heart_regen_starts_at();
  if (startsAt == 0 || total > limit) {
    shown.text = total - limit > 0 ? "+" + std::to_string(total - limit) : tr("MAX");
  } else if (total >= limit || refill.interval <= 0) {
    shown.text = tr("MAX");
  } else {
    // A refill start ahead of the clock counts from there: the full interval is left.
    const long long run = std::max(0LL, now - startsAt) % refill.interval;
    const long long left = refill.interval - run;
    shown.text = StringHelper::getTimeString(static_cast<int>(left), GameConfig::TIME_DELIMETER,
                                             false, false);
  }
  return shown;
}

}  // namespace pairora
