#pragma once
// A user together with their game data.
#include "game/kakao/FacebookUser.h"

namespace pairora {

class FacebookGameUser : public FacebookUser {
 public:
  using FacebookUser::FacebookUser;

  // Sets every game field at once.
  void reset(long long exp = 0, int heart = 0, long long heart_regen_starts_at = 0,
             int message_count = 0, long long best_score = 0, long long season_score = 0,
             nlohmann::json private_data = nullptr, nlohmann::json public_data = nullptr);

  long long exp() const { return exp_; }
  void set_exp(long long v) { exp_ = v; }
  int heart() const { return heart_; }
  void set_heart(int v) { heart_ = v; }
  long long heart_regen_starts_at() const { return heart_regen_starts_at_; }
  void set_heart_regen_starts_at(long long v) { heart_regen_starts_at_ = v; }
  int message_count() const { return message_count_; }
  void set_message_count(int v) { message_count_ = v; }
  long long best_score() const { return best_score_; }
  void set_best_score(long long v) { best_score_ = v; }
  long long season_score() const { return season_score_; }
  void set_season_score(long long v) { season_score_ = v; }
  const nlohmann::json& private_data() const { return private_data_; }
  void set_private_data(nlohmann::json v) { private_data_ = std::move(v); }
  const nlohmann::json& public_data() const { return public_data_; }
  void set_public_data(nlohmann::json v) { public_data_ = std::move(v); }

 protected:
  long long exp_ = 0;
  int heart_ = 0;
  long long heart_regen_starts_at_ = 0;
  int message_count_ = 0;
  long long best_score_ = 0;
  long long season_score_ = 0;
  nlohmann::json private_data_;
  nlohmann::json public_data_;
};

}  // namespace pairora
