#include "game/kakao/FacebookGameUser.h"

namespace pairora {

void FacebookGameUser::reset(long long exp, int heart, long long heart_regen_starts_at,
                             int message_count, long long best_score, long long season_score,
                             nlohmann::json private_data, nlohmann::json public_data) {
  exp_ = exp;
  heart_ = heart;
  heart_regen_starts_at_ = heart_regen_starts_at;
  message_count_ = message_count;
  best_score_ = best_score;
  season_score_ = season_score;
  private_data_ = std::move(private_data);
  public_data_ = std::move(public_data);
}

}  // namespace pairora
