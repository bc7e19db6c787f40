#include "game/messenger/MessengerExtension.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/account/IPlayerSlot.h"
#include "game/account/PlayerAccount.h"
#include "game/core/object/JsonReader.h"
#include "game/log/FacebookMe.h"
#include "game/parse/CloudAnswers.h"
#include "game/parse/ParseIds.h"
#include "game/parse/ParseManager.h"
#include "game/social/SocialNetwork.h"

namespace pairora {

namespace {

// The arguments of a call are the game's own; read all the same, never trusted to be right.
std::string textArg(const nlohmann::json& args, std::size_t i) {
  if (!args.is_array() || i >= args.size()) return {};
  return JsonReader(args[i], "an argument").asText().value_or("");
}

bool boolArg(const nlohmann::json& args, std::size_t i, bool fallback) {
  if (!args.is_array() || i >= args.size()) return fallback;
  return JsonReader(args[i], "an argument").asFlag().value_or(fallback);
}

nlohmann::json userObj(const std::string& id, const std::string& name, bool blocked) {
  return {{"user_id", id}, {"nickname", name}, {"message_blocked", blocked}};
}

}  // namespace

MessengerExtension::MessengerExtension(ISocialNetwork& social, PlayerAccount& account,
                                       IPlayerSlot& player, Backend backend)
    : social_(social), account_(account), player_(player), backend_(std::move(backend)) {}

MessengerExtension::MessengerExtension(ISocialNetwork& social, PlayerAccount& account,
                                       IPlayerSlot& player, ParseManager* parse)
    : MessengerExtension(social, account, player, Backend([parse] { return parse; })) {}

MessengerExtension::~MessengerExtension() = default;

eng::Connection MessengerExtension::listen(std::function<void(const MessengerStatus&)> listener) {
  return listeners_.add(std::move(listener));
}

void MessengerExtension::answer(const std::string& code, const nlohmann::json& payload) {
  pending_ += answerLater(
      [this, status = MessengerStatus{code, payload.dump()}] { listeners_.emit(status); });
}

void MessengerExtension::fail(const std::string& code, const std::string& why) {
  eng::log::warn("messenger: " + code + ": " + why);
  answer(code, {{"status", FAILURE_STATUS}, {"error", why}});
}

void MessengerExtension::call(const std::string& name, const nlohmann::json& args) {
  if (name == "logout") return logout();
  if (name == "deleteMe") return deleteMe();
  if (name == "unregister") return unregister();
  if (name == "blockMessage") return blockMessage(boolArg(args, 0, true));
  if (name == "sendInviteMessage") return sendInviteMessage(textArg(args, 0), textArg(args, 1));
  if (name == "localUser") return localUser();
  if (name == "friends") return friends();
  if (name == "openLoginActivity") return openLoginActivity();
  if (name == "loadGameMessages") return loadGameMessages();
  if (name == "toast") {
    eng::log::info("messenger: " + textArg(args, 0));
    return;
  }
  if (name == "sendGameMessage" || name == "acceptMessage" || name == "acceptAllMessages") {
    // Answered under their own names: the callback waiting for them hears the refusal.
    answer(name, {{"status", FAILURE_STATUS},
                  {"error", "hearts are sent and accepted through the backend"}});
    return;
  }
  fail(name + "Error", "no such operation");
}

void MessengerExtension::logout() {
  if (social_.signedIn()) social_.signOut();
  account_.signOut();
  answer("logout", nlohmann::json::object());
}

void MessengerExtension::deleteMe() {
  const auto& me = player_.me();
  if (!me || me->id().empty()) return fail("deleteMeError", "no player record to delete");
  ParseManager* parse = backend_ ? backend_() : nullptr;
  if (!parse) return fail("deleteMeError", "no backend");
  const std::string id = me->id();
  if (!deletions_.count(id)) deletions_[id] = ParseIds::newRequestId();
  parse->callCloudFunc(
      [life = lifeline_.callback, this, id](const nlohmann::json& answered) {
        life([&] {
          std::string why;
          const std::optional<bool> deleted = cloud::deleted(answered, &why);
          if (!deleted) return fail("deleteMeError", why);
          deletions_.erase(id);
          if (!*deleted) return fail("deleteMeError", "the backend did not delete the record");
          answer("deleteMe", nlohmann::json::object());
        });
      },
      DELETE_FUNCTION, {{"id", id}, {"user_id", me->user_id()}},
      [life = lifeline_.callback, this, id](const ParseFailure& failure) {
        life([&] {
          if (failure.reason == ParseFailure::Reason::ErrorCode) deletions_.erase(id);
          fail("deleteMeError", failure.describe());
        });
      },
      deletions_[id]);
}

void MessengerExtension::unregister() {
  if (social_.signedIn()) social_.signOut();
  account_.forgetDeviceRecord();
  account_.signOut();
  answer("unregister", nlohmann::json::object());
}

void MessengerExtension::blockMessage(bool block) {
  const std::shared_ptr<FacebookMe> me = player_.me();
  if (!me) return fail("blockMessageError", "no player record");
  const bool before = me->message_blocked();
  me->set_message_blocked(block);
  if (!me->saveQueue()) {
    // A player without a backend keeps the setting in memory only.
    answer("blockMessage", nlohmann::json::object());
    return;
  }
  std::weak_ptr<FacebookMe> weak = me;
  me->save([life = lifeline_.callback,
            this] { life([&] { answer("blockMessage", nlohmann::json::object()); }); },
           [life = lifeline_.callback, this, weak, before, block](const ParseFailure& failure) {
             life([&] {
               // The backend keeps the old setting, so the record does too.
               if (auto m = weak.lock(); m && m->message_blocked() == block)
                 m->set_message_blocked(before);
               fail("blockMessageError", failure.describe());
             });
           });
}

void MessengerExtension::sendInviteMessage(const std::string& userId, const std::string& message) {
  pending_ += social_.showRequestDialog(userId, message, [this, userId](SocialError error) {
    if (error != SocialError::None) return fail("error", "the request dialog failed");
    answer("sendInviteMessage", {{"user_id", userId}});
  });
}

void MessengerExtension::localUser() {
  pending_ +=
      social_.requestProfile([this](const std::optional<SocialProfile>& profile, SocialError) {
        if (!profile) return fail("localUserError", "nobody is signed in");
        const auto& me = player_.me();
        answer("localUser", userObj(profile->id, profile->name, me && me->message_blocked()));
      });
}

void MessengerExtension::friends() {
  pending_ += social_.requestFriends(
      [this](const std::optional<std::vector<SocialFriend>>& list, SocialError) {
        if (!list) return fail("friendsError", "the friends could not be loaded");
        nlohmann::json appFriends = nlohmann::json::array();
        nlohmann::json others = nlohmann::json::array();
        for (const auto& f : *list) {
          nlohmann::json row = userObj(f.id, f.name, false);
          row["supported_device"] = true;
          (f.installed ? appFriends : others).push_back(std::move(row));
        }
        answer("friends", {{"app_friends_info", appFriends}, {"friends_info", others}});
      });
}

void MessengerExtension::openLoginActivity() {
  auto profileThenAnswer = [this] {
    pending_ +=
        social_.requestProfile([this](const std::optional<SocialProfile>& profile, SocialError) {
          if (!profile) return fail("loginError", "the profile could not be loaded");
          answer("login", {{"user_id", profile->id}, {"nickname", profile->name}});
        });
  };
  if (social_.signedIn()) return profileThenAnswer();
  if (!social_.available()) return fail("loginError", "no social network");
  login_ = social_.listen([this, profileThenAnswer](const SocialEvent& event) {
    using Kind = SocialEvent::Kind;
    if (event.kind == Kind::SignedIn) {
      login_.reset();
      profileThenAnswer();
    } else if (event.kind == Kind::SignInCancelled || event.kind == Kind::SignInFailed) {
      login_.reset();
      fail("loginError", event.kind == Kind::SignInCancelled ? "cancelled" : "failed");
    }
  });
  social_.signIn();
}

void MessengerExtension::loadGameMessages() {
  const auto& me = player_.me();
  if (!me) return fail("loadGameMessagesError", "no player record");
  answer("loadGameMessages", {{"messages", me->messages}});
}

}  // namespace pairora
