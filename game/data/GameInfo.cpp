#include "game/data/GameInfo.h"

#include "game/core/manager/Ticker.h"

namespace pairora {

std::unique_ptr<GameInfo>& GameInfo::instance() {
  static std::unique_ptr<GameInfo> info;
  return info;
}

void GameInfo::make() {
  if (!instance()) instance().reset(new GameInfo());
}

const GameInfo* GameInfo::current() { return instance().get(); }

long long GameInfo::nextScoreResetAt(long long now) {
  // Floor division, so times before 1970 still land on the next boundary.
  long long weeks = now / SECONDS_PER_WEEK;
  if (now < 0 && now % SECONDS_PER_WEEK != 0) --weeks;
  return static_cast<long long>(SECONDS_PER_WEEK) * (weeks + 1);
}

int GameInfo::seasonAt(long long now) {
  return static_cast<int>(nextScoreResetAt(now) / SECONDS_PER_WEEK - 1);
}

long long GameInfo::next_score_reset_timestamp() const {
  return nextScoreResetAt(Ticker::current().currentTime());
}

}  // namespace pairora
