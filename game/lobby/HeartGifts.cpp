#include "game/lobby/HeartGifts.h"

#include <nlohmann/json.hpp>

#include "game/kakao/FacebookUser.h"
#include "game/log/FacebookMe.h"
#include "game/parse/ParseManager.h"
#include "game/parse/SendHeartCodes.h"

namespace pairora {

namespace {

// Makes the device's gift times follow the backend's list ([{receiver, sent_at}]) for every
// friend row with a record: the backend's time, or none when it knows of no gift.
void followTimes(const FacebookMe& me, const nlohmann::json& gifts) {
  if (!gifts.is_array()) return;
  for (const auto& row : me.appFriendIndex.all()) {
    if (row->id().empty() || row->user_id() == me.user_id()) continue;
    long long sentAt = -1;
    for (const auto& g : gifts) {
      if (g.is_object() && g.value("receiver", "") == row->id() && g.contains("sent_at") &&
          g["sent_at"].is_number())
        sentAt = g["sent_at"].get<long long>();
    }
    if (sentAt >= 0)
      row->recordMessageSent(sentAt);
    else
      row->forgetMessageSent();
  }
}

HeartGifts::Outcome outcomeOf(const ParseFailure& failure) {
  if (failure.reason != ParseFailure::Reason::ErrorCode) return HeartGifts::Outcome::Failed;
  switch (failure.code) {
    case SendHeartCodes::TOO_EARLY:
      return HeartGifts::Outcome::TooEarly;
    case SendHeartCodes::RECEIVER_BLOCKED:
      return HeartGifts::Outcome::Blocked;
    case SendHeartCodes::RECEIVER_UNKNOWN:
    case SendHeartCodes::SENDER_UNKNOWN:
    case SendHeartCodes::SELF:
    case SendHeartCodes::BAD_REQUEST:
      return HeartGifts::Outcome::Unknown;
    default:
      return HeartGifts::Outcome::Failed;
  }
}

}  // namespace

eng::Connection HeartGifts::send(const FacebookMe& me, const FacebookGameFriendPtr& friendRow,
                                 Done done) {
  eng::Guarded<Outcome> guarded = eng::guard<Outcome>(std::move(done));
  eng::Connection connection = std::move(guarded.connection);
  const auto finish = guarded.callback;
  if (!parse_ || !friendRow) {
    finish(Outcome::Failed);
    return connection;
  }
  std::weak_ptr<FacebookGameFriend> row = friendRow;
  const nlohmann::json params = {{"receiver", friendRow->id()}, {"user_id", me.user_id()}};
  parse_->callCloudFunc(
      [row, finish](const nlohmann::json& answer) {
        const nlohmann::json& result =
            answer.is_object() ? answer.value("result", nlohmann::json()) : nlohmann::json();
        if (!result.is_object() || !result.value("sent", false)) {
          finish(Outcome::Failed);
          return;
        }
        if (auto r = row.lock()) {
          if (result.contains("sent_at") && result["sent_at"].is_number())
            r->recordMessageSent(result["sent_at"].get<long long>());
        }
        finish(Outcome::Sent);
      },
      "sendHeart", params,
      [row, finish](const ParseFailure& failure) {
        const Outcome outcome = outcomeOf(failure);
        if (outcome == Outcome::Blocked) {
          if (auto r = row.lock()) r->set_message_blocked(true);
        }
        finish(outcome);
      });
  return connection;
}

eng::Connection HeartGifts::syncTimes(const std::shared_ptr<FacebookMe>& me,
                                      std::function<void(bool)> done) {
  eng::Guarded<bool> guarded = eng::guard<bool>(std::move(done));
  eng::Connection connection = std::move(guarded.connection);
  const auto finish = guarded.callback;
  // The guest has no gifts the backend would tell of (it refuses to be asked for them).
  if (!parse_ || !me || !FacebookUser::isNetworkUser(me->user_id())) {
    finish(false);
    return connection;
  }
  std::weak_ptr<FacebookMe> player = me;
  parse_->callCloudFunc(
      [player, finish](const nlohmann::json& answer) {
        const auto p = player.lock();
        const nlohmann::json result =
            answer.is_object() ? answer.value("result", nlohmann::json()) : nlohmann::json();
        if (!p || !result.is_object()) {
          finish(false);
          return;
        }
        followTimes(*p, result.value("gifts", nlohmann::json()));
        finish(true);
      },
      "heartGiftTimes", {{"user_id", me->user_id()}},
      [finish](const ParseFailure&) { finish(false); });
  return connection;
}

}  // namespace pairora
