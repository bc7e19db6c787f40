#pragma once
// What the backend's cloud functions and its sign-in answer, read whole with JsonReader before
// anything acts on them: each reader gives the answer's values, or none with why (a member
// missing or of another type), never an exception. An answer that cannot be read is a failed
// request to its caller, like one that never came.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pairora::cloud {

// "getTime": {"result": {"iso": "2027-01-05T00:00:00.000Z"}}, as seconds since 1970.
std::optional<long long> serverTime(const nlohmann::json& answer, std::string* why);

// "sendHeart": {"result": {"sent": true, "sent_at": seconds}}.
struct SentHeart {
  bool sent = false;
  long long sentAt = -1;  // -1: not told
};
std::optional<SentHeart> sentHeart(const nlohmann::json& answer, std::string* why);

// "heartGiftTimes": {"result": {"gifts": [{"receiver": record id, "sent_at": seconds}]}}.
struct GiftTime {
  std::string receiver;
  long long sentAt = 0;
};
std::optional<std::vector<GiftTime>> giftTimes(const nlohmann::json& answer, std::string* why);

// "acceptHeart": {"result": {"applied": bool, "hearts_received": n, "messages": [user ids]}}.
struct AcceptedHeart {
  bool applied = false;
  std::optional<long long> heartsReceived;
  std::vector<std::string> messages;
};
std::optional<AcceptedHeart> acceptedHeart(const nlohmann::json& answer, std::string* why);

// "claimRecord": {"result": {"claimed": bool}}, or the error object of a record that is gone
// (code 101), which is "not claimed".
std::optional<bool> claimed(const nlohmann::json& answer, std::string* why);

// "deleteMe": {"result": {"deleted": bool, ...}}, or the error object of a record that is gone
// (code 101), which is "refused".
std::optional<bool> deleted(const nlohmann::json& answer, std::string* why);

// POST /1/users: the user, {"objectId": id, "sessionToken": token, ...}.
struct SignedIn {
  std::string sessionToken;
  std::string userObjectId;
};
std::optional<SignedIn> signedIn(const nlohmann::json& answer, std::string* why);

// The error object the client hands on for a missing object ({"code": 101, ...}).
bool isNotFound(const nlohmann::json& answer);

}  // namespace pairora::cloud
