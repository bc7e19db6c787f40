#pragma once
// A user together with their game data. The private and public data are held as objects shared
// once made, so the record copies cheaply and this header needs no JSON reader.
#include <memory>

#include "game/kakao/FacebookUser.h"

namespace pairora {

class FacebookGameUser : public FacebookUser {
 public:
  using FacebookUser::FacebookUser;

  // Sets every game field at once; the private and public data become none.
  void reset(long long exp = 0, int heart = 0, long long heart_regen_starts_at = 0,
             int message_count = 0, long long best_score = 0, long long season_score = 0);
  // The same with the private and public data.
  void reset(long long exp, int heart, long long heart_regen_starts_at, int message_count,
             long long best_score, long long season_score, nlohmann::json private_data,
             nlohmann::json public_data);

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
  // The objects as last set; null (none) before.
  const nlohmann::json& private_data() const;
  void set_private_data(nlohmann::json v);
  const nlohmann::json& public_data() const;
  void set_public_data(nlohmann::json v);

 protected:
  long long exp_ = 0;
  int heart_ = 0;
  long long heart_regen_starts_at_ = 0;
  int message_count_ = 0;
  long long best_score_ = 0;
  long long season_score_ = 0;
  std::shared_ptr<const nlohmann::json> private_data_;
  std::shared_ptr<const nlohmann::json> public_data_;
};

}  // namespace pairora
