#include "game/parse/CloudAnswers.h"

#include <nlohmann/json.hpp>

#include "game/core/object/JsonReader.h"
#include "game/parse/ParseCodes.h"
#include "game/parse/ParseTimeHelper.h"

namespace pairora::cloud {

bool isNotFound(const nlohmann::json& answer) {
  JsonReader read(answer, "");
  return read.isObject() && read.has("error") &&
         read.integerOr("code", 0) == ParseCodes::OBJECT_NOT_FOUND;
}

std::optional<long long> serverTime(const nlohmann::json& answer, std::string* why) {
  JsonReader read(answer, "the getTime answer");
  const std::string iso = read.object("result").text("iso").value_or("");
  const std::optional<std::int64_t> seconds = ParseTimeHelper::convertGMTtoTime(iso);
  if (read.ok() && !seconds) read.fail("result.iso is not a time");
  return readOutcome(read, seconds.value_or(0), why);
}

std::optional<SentHeart> sentHeart(const nlohmann::json& answer, std::string* why) {
  JsonReader read(answer, "the sendHeart answer");
  JsonReader result = read.object("result");
  SentHeart heart;
  heart.sent = result.flag("sent").value_or(false);
  heart.sentAt = result.integerOr("sent_at", -1LL);
  return readOutcome(read, heart, why);
}

std::optional<std::vector<GiftTime>> giftTimes(const nlohmann::json& answer, std::string* why) {
  JsonReader read(answer, "the heartGiftTimes answer");
  std::vector<GiftTime> gifts;
  for (JsonReader g : read.object("result").list("gifts"))
    gifts.push_back({g.text("receiver").value_or(""), g.integer("sent_at").value_or(0)});
  return readOutcome(read, std::move(gifts), why);
}

std::optional<AcceptedHeart> acceptedHeart(const nlohmann::json& answer, std::string* why) {
  JsonReader read(answer, "the acceptHeart answer");
  JsonReader result = read.object("result");
  AcceptedHeart accepted;
  for (JsonReader m : result.list("messages"))
    if (auto sender = m.asText()) accepted.messages.push_back(std::move(*sender));
  if (result.has("hearts_received")) accepted.heartsReceived = result.integer("hearts_received");
  accepted.applied = result.flagOr("applied", false);
  return readOutcome(read, std::move(accepted), why);
}

std::optional<bool> claimed(const nlohmann::json& answer, std::string* why) {
  if (isNotFound(answer)) return false;
  JsonReader read(answer, "the claimRecord answer");
  const bool claim = read.object("result").flag("claimed").value_or(false);
  return readOutcome(read, claim, why);
}

std::optional<bool> deleted(const nlohmann::json& answer, std::string* why) {
  if (isNotFound(answer)) return false;
  JsonReader read(answer, "the deleteMe answer");
  const bool gone = read.object("result").flag("deleted").value_or(false);
  return readOutcome(read, gone, why);
}

std::optional<SignedIn> signedIn(const nlohmann::json& answer, std::string* why) {
  JsonReader read(answer, "the sign-in answer");
  SignedIn user;
  user.sessionToken = read.text("sessionToken").value_or("");
  user.userObjectId = read.textOr("objectId", "");
  if (read.ok() && user.sessionToken.empty()) read.fail("an empty session");
  return readOutcome(read, std::move(user), why);
}

}  // namespace pairora::cloud
