#pragma once
// One row of the friends ranking.
#include <memory>

#include "game/kakao/FacebookFriend.h"

namespace pairora {

class FacebookGameFriend : public FacebookFriend {
 public:
  FacebookGameFriend(std::string user_id, int rank, long long best_score, std::string nickname,
                     bool message_blocked = false, long long last_message_time = 0,
                     long long season_score = 0, long long last_season_score = 0,
                     long long exp = 0);
  // The same with the public data, and whether the friend's device can receive an invitation.
  FacebookGameFriend(std::string user_id, int rank, long long best_score, std::string nickname,
                     bool message_blocked, long long last_message_time, long long season_score,
                     long long last_season_score, long long exp, nlohmann::json public_data,
                     bool supported_device = true);

  // From an object with the members of the same names ("objectId" or "id" for the id).
  static std::shared_ptr<FacebookGameFriend> create(const nlohmann::json& record);

  const std::string& id() const { return id_; }
  void setId(const std::string& v) { id_ = v; }
  long long exp() const { return exp_; }
  void set_exp(long long v) { exp_ = v; }
  int rank() const { return rank_; }
  void set_rank(int v) { rank_ = v; }
  long long best_score() const { return best_score_; }
  void set_best_score(long long v) { best_score_ = v; }
  long long season_score() const { return season_score_; }
  void set_season_score(long long v) { season_score_ = v; }
  long long last_season_score() const { return last_season_score_; }
  void set_last_season_score(long long v) { last_season_score_ = v; }
  // Null (none) when the friend has no public data.
  const nlohmann::json& public_data() const;
  void set_public_data(nlohmann::json v);

  // "characterID" of the public data, 1 without public data.
  int characterID() const;
  // When the player last sent this friend a heart (game clock seconds), 0 when never.
  long long last_message_sent_at() const;
  // Remembers a heart sent now (game clock seconds) in the device's store.
  void recordMessageSent(long long now) const;
  // Forgets it (the backend knows of no gift to this friend).
  void forgetMessageSent() const;
  // Whether the gift interval since the last heart has passed at `now`.
  bool canSendHeartAt(long long now) const;

 private:
  std::string id_;
  long long exp_ = 0;
  int rank_ = 0;
  long long best_score_ = 0;
  long long season_score_ = 0;
  long long last_season_score_ = 0;
  // Shared once made, so the row copies cheaply and this header needs no JSON reader.
  std::shared_ptr<const nlohmann::json> public_data_;
};

using FacebookGameFriendPtr = std::shared_ptr<FacebookGameFriend>;

}  // namespace pairora
