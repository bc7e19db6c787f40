#include "game/lobby/HeartGifts.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/kakao/FacebookUser.h"
#include "game/log/FacebookMe.h"
#include "game/parse/CloudAnswers.h"
#include "game/parse/ParseIds.h"
#include "game/parse/ParseManager.h"
#include "game/parse/SendHeartCodes.h"

namespace pairora {

namespace {

// Makes the device's gift times follow the backend's list ([{receiver, sent_at}]) for every
// friend row with a record: the backend's time, or none when it knows of no gift.
void followTimes(const FacebookMe& me, const std::vector<cloud::GiftTime>& gifts) {
  for (const auto& row : me.appFriendIndex.all()) {
    if (row->id().empty() || row->user_id() == me.user_id()) continue;
    long long sentAt = -1;
    for (const cloud::GiftTime& g : gifts)
      if (g.receiver == row->id()) sentAt = g.sentAt;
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

HeartGifts::HeartGifts(ParseManager* parse, std::function<std::string()> requestIds)
    : parse_(parse), requestIds_(std::move(requestIds)) {
  if (!requestIds_) requestIds_ = [] { return ParseIds::newRequestId(); };
}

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
  const std::string receiver = friendRow->id();
  const nlohmann::json params = {{"receiver", receiver}, {"user_id", me.user_id()}};
  // The gift to this friend that is still unanswered keeps its request id.
  auto& ids = *unanswered_;
  if (!ids.count(receiver)) ids[receiver] = requestIds_();
  const std::string requestId = ids[receiver];
  const std::weak_ptr<std::map<std::string, std::string>> unanswered = unanswered_;
  auto answered = [unanswered, receiver, requestId] {
    const auto kept = unanswered.lock();
    if (!kept) return;
    const auto it = kept->find(receiver);
    if (it != kept->end() && it->second == requestId) kept->erase(it);
  };
  parse_->callCloudFunc(
      [row, finish, answered](const nlohmann::json& answer) {
        std::string why;
        const std::optional<cloud::SentHeart> heart = cloud::sentHeart(answer, &why);
        if (!heart) {
          // Not an answer that can be told: the gift stays unanswered, tried again with its id.
          eng::log::warn(why);
          finish(Outcome::Failed);
          return;
        }
        answered();
        if (!heart->sent) {
          finish(Outcome::Failed);
          return;
        }
        if (auto r = row.lock(); r && heart->sentAt >= 0) r->recordMessageSent(heart->sentAt);
        finish(Outcome::Sent);
      },
      "sendHeart", params,
      [row, finish, answered](const ParseFailure& failure) {
        const Outcome outcome = outcomeOf(failure);
        // A refusal is the backend's answer; a failed request is not (it may have been filed).
        if (failure.reason == ParseFailure::Reason::ErrorCode) answered();
        if (outcome == Outcome::Blocked) {
          if (auto r = row.lock()) r->set_message_blocked(true);
        }
        finish(outcome);
      },
      requestId);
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
        std::string why;
        const std::optional<std::vector<cloud::GiftTime>> gifts = cloud::giftTimes(answer, &why);
        if (!p || !gifts) {
          if (!gifts) eng::log::warn(why);
          finish(false);
          return;
        }
        followTimes(*p, *gifts);
        finish(true);
      },
      "heartGiftTimes", {{"user_id", me->user_id()}},
      [finish](const ParseFailure&) { finish(false); });
  return connection;
}

}  // namespace pairora
