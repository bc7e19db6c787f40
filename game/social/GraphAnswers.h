#pragma once
// What the Facebook Graph API answers, read whole with JsonReader: each reader gives the
// answer's values, or none with why (a member missing or of another type), never an exception.
// Graph ids are texts of digits; one written as a number is taken as its digits.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/social/SocialNetwork.h"

namespace pairora::graph {

// The longest token lifetime taken from an exchange's "expires_in" (a hundred years).
inline constexpr long long MAX_TOKEN_LIFETIME_SECONDS = 100LL * 365 * 24 * 3600;

// "/me": {"id": ..., "name": ...}; an empty id is no profile.
std::optional<SocialProfile> profile(const nlohmann::json& body, std::string* why);

// "/me/friends": {"data": [{"id", "name", "installed"}], "paging": {"next": url}}. Friends
// without an id are left out; `next` is empty on the last page.
struct FriendsPage {
  std::vector<SocialFriend> friends;
  std::string next;
  bool empty = true;  // "data" held nothing at all
};
std::optional<FriendsPage> friendsPage(const nlohmann::json& body, std::string* why);

// "/oauth/access_token": {"access_token": ..., "expires_in": seconds (0: not told)}.
struct ExchangedToken {
  std::string token;
  long long expiresIn = 0;
};
std::optional<ExchangedToken> exchangedToken(const nlohmann::json& body, std::string* why);

// The code of an error answer ({"error": {"code": n, ...}}); 0 when it has none to read.
int errorCode(const nlohmann::json& body);

// A profile picture's JSON answer: {"data": {"url": ...}}; an empty address is none.
std::optional<std::string> pictureUrl(const nlohmann::json& body, std::string* why);

}  // namespace pairora::graph
