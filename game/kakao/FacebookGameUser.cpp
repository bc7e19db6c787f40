#include "game/kakao/FacebookGameUser.h"

#include <nlohmann/json.hpp>

namespace pairora {

namespace {

const nlohmann::json& valueOf(const std::shared_ptr<const nlohmann::json>& held) {
  static const nlohmann::json none;
  return held ? *held : none;
}

std::shared_ptr<const nlohmann::json> hold(nlohmann::json value) {
  if (value.is_null()) return nullptr;
  return std::make_shared<const nlohmann::json>(std::move(value));
}

}  // namespace

void FacebookGameUser::reset(long long exp, int heart, long long heart_regen_starts_at,
                             int message_count, long long best_score, long long season_score) {
  reset(exp, heart, heart_regen_starts_at, message_count, best_score, season_score, nullptr,
        nullptr);
}

void FacebookGameUser::reset(long long exp, int heart, long long heart_regen_starts_at,
                             int message_count, long long best_score, long long season_score,
                             nlohmann::json private_data, nlohmann::json public_data) {
  exp_ = exp;
  heart_ = heart;
  heart_regen_starts_at_ = heart_regen_starts_at;
  message_count_ = message_count;
  best_score_ = best_score;
  season_score_ = season_score;
  set_private_data(std::move(private_data));
  set_public_data(std::move(public_data));
}

const nlohmann::json& FacebookGameUser::private_data() const { return valueOf(private_data_); }
void FacebookGameUser::set_private_data(nlohmann::json v) { private_data_ = hold(std::move(v)); }
const nlohmann::json& FacebookGameUser::public_data() const { return valueOf(public_data_); }
void FacebookGameUser::set_public_data(nlohmann::json v) { public_data_ = hold(std::move(v)); }

}  // namespace pairora
