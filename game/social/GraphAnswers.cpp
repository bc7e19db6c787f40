#include "game/social/GraphAnswers.h"

#include <nlohmann/json.hpp>

#include "game/core/object/JsonReader.h"

namespace pairora::graph {

std::optional<SocialProfile> profile(const nlohmann::json& body, std::string* why) {
  JsonReader read(body, "the Graph profile");
  SocialProfile me{read.idOr("id", ""), read.textOr("name", "")};
  if (read.ok() && me.id.empty()) read.fail("it has no id");
  return readOutcome(read, std::move(me), why);
}

std::optional<FriendsPage> friendsPage(const nlohmann::json& body, std::string* why) {
  JsonReader read(body, "a Graph friends page");
  FriendsPage page;
  const std::vector<JsonReader> data = read.list("data");
  page.empty = data.empty();
  for (JsonReader f : data) {
    SocialFriend row{f.idOr("id", ""), f.textOr("name", ""), f.flagOr("installed", false)};
    if (!row.id.empty()) page.friends.push_back(std::move(row));
  }
  page.next = read.objectOr("paging").textOr("next", "");
  return readOutcome(read, std::move(page), why);
}

std::optional<ExchangedToken> exchangedToken(const nlohmann::json& body, std::string* why) {
  JsonReader read(body, "the token exchange's answer");
  ExchangedToken token;
  token.token = read.text("access_token").value_or("");
  token.expiresIn = read.integerOr("expires_in", 0LL);
  if (read.ok() && token.token.empty()) read.fail("an empty access token");
  if (read.ok() && (token.expiresIn < 0 || token.expiresIn > MAX_TOKEN_LIFETIME_SECONDS))
    read.fail("expires_in is no lifetime");
  return readOutcome(read, std::move(token), why);
}

int errorCode(const nlohmann::json& body) {
  JsonReader read(body, "");
  return read.objectOr("error").integerOr("code", 0);
}

std::optional<std::string> pictureUrl(const nlohmann::json& body, std::string* why) {
  JsonReader read(body, "the profile picture's answer");
  std::string url = read.object("data").text("url").value_or("");
  if (read.ok() && url.empty()) read.fail("it names no picture");
  return readOutcome(read, std::move(url), why);
}

}  // namespace pairora::graph
