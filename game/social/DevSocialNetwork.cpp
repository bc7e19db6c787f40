#include "game/social/DevSocialNetwork.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/store/LocalStore.h"
#include "game/core/object/JsonReader.h"

namespace pairora {

namespace {

// "guest" is the user id of every guest's record, so no network user may carry it.
bool usableId(const std::string& id) {
  return !id.empty() && id.size() <= DevSocialNetwork::MAX_ID_LENGTH && id != "guest";
}

}  // namespace

std::optional<DevNetworkFile> DevSocialNetwork::parse(std::string_view text, std::string* error) {
  auto fail = [error](const char* why) -> std::optional<DevNetworkFile> {
    if (error) *error = why;
    return std::nullopt;
  };
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("it is not a JSON object");
  JsonReader read(doc, "the development network");
  JsonReader me = read.object("me");
  if (!read.ok()) return fail("it has no \"me\" object");
  DevNetworkFile network;
  network.me = {me.idOr("id", ""), me.textOr("name", "")};
  network.token = me.textOr("token", "");
  if (!read.ok()) return fail("\"me\" has a member of the wrong type");
  if (!usableId(network.me.id)) return fail("\"me\" has no usable \"id\"");
  std::set<std::string> seen{network.me.id};
  for (const JsonReader& f : read.listOr("friends")) {
    // Each friend on its own: one of the wrong form is skipped, the others stay.
    JsonReader row(f.json(), "a friend");
    SocialFriend one{row.idOr("id", ""), row.textOr("name", ""), row.flagOr("installed", false)};
    if (!row.ok() || !usableId(one.id) || !seen.insert(one.id).second) {
      eng::log::warn("development social network: a friend without a usable id is skipped");
      continue;
    }
    network.friends.push_back(std::move(one));
  }
  return network;
}

DevSocialNetwork::DevSocialNetwork(const std::filesystem::path& file, eng::LocalStore& store)
    : store_(store) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    eng::log::warn("development social network: cannot read " + file.string() +
                   "; guest play only");
    return;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string why;
  network_ = parse(text.str(), &why);
  if (!network_)
    eng::log::warn("development social network: " + file.string() + " is refused (" + why +
                   "); guest play only");
}

DevSocialNetwork::DevSocialNetwork(DevNetworkFile network, eng::LocalStore& store)
    : network_(std::move(network)), store_(store) {}

void DevSocialNetwork::start() {
  if (!network_) return;
  // Only the profile that signed in is signed in again: another file means another player.
  const nlohmann::json kept = store_.get(SIGN_IN_KEY);
  signedIn_ = JsonReader(kept, "the kept sign-in").asText() == network_->me.id;
}

eng::Connection DevSocialNetwork::listen(std::function<void(const SocialEvent&)> listener) {
  return listeners_.add(std::move(listener));
}

void DevSocialNetwork::emitLater(const SocialEvent& event) {
  pending_ += answerLater([this, event] { listeners_.emit(event); });
}

void DevSocialNetwork::signIn() {
  if (!network_) {
    emitLater({SocialEvent::Kind::SignInFailed, "no development network"});
    return;
  }
  pending_ += answerLater([this] {
    signedIn_ = true;
    store_.set(SIGN_IN_KEY, network_->me.id);
    store_.flush();
    listeners_.emit({SocialEvent::Kind::SignedIn, {}});
  });
}

void DevSocialNetwork::signOut() {
  signedIn_ = false;
  if (store_.has(SIGN_IN_KEY)) {
    store_.remove(SIGN_IN_KEY);
    store_.flush();
  }
  emitLater({SocialEvent::Kind::SignedOut, {}});
}

std::optional<BackendCredential> DevSocialNetwork::backendCredential() const {
  if (!network_ || !signedIn_ || network_->token.empty()) return std::nullopt;
  return BackendCredential{"devnet", "token", network_->token};
}

eng::Connection DevSocialNetwork::requestProfile(ProfileCompletion completion) {
  return answerLater([life = lifeline_.callback, this, completion] {
    life([&] {
      if (!signedIn_) return completion(std::nullopt, SocialError::NotSignedIn);
      completion(network_->me, SocialError::None);
    });
  });
}

eng::Connection DevSocialNetwork::requestFriends(FriendsCompletion completion) {
  return answerLater([life = lifeline_.callback, this, completion] {
    life([&] {
      if (!signedIn_) return completion(std::nullopt, SocialError::NotSignedIn);
      completion(network_->friends, SocialError::None);
    });
  });
}

eng::Connection DevSocialNetwork::showRequestDialog(const std::string& userId, const std::string&,
                                                    DialogCompletion completion) {
  return answerLater([life = lifeline_.callback, this, userId, completion] {
    life([&] {
      if (!signedIn_) return completion(SocialError::NotSignedIn);
      // Nobody receives anything on a development network: the dialog just says it was sent.
      eng::log::info("development social network: invitation to " + userId);
      completion(SocialError::None);
    });
  });
}

}  // namespace pairora
