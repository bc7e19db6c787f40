#pragma once
// The messenger extension of this application: an in-process component that carries out the
// account operations the game asks for by name and answers each one, on a later frame, by the
// status of the same name with a JSON payload. A failure is answered by the status "<name>Error"
// (for an invitation: "error"; for a sign-in: "loginError") whose payload has "status" -500, so
// the bridge's error hook shows it.
//
// | Operation           | Arguments          | What it does |
// |---------------------|--------------------|-------------------------------------------------------|
// | "logout"            |                    | drops the social network's sign-in and the identity
// | | "deleteMe"          |                    | deletes the player's record on the backend | |
// "unregister"        |                    | also forgets the device's stored record id | |
// "blockMessage"      | block              | saves message_blocked in the player's record, so the |
// |                     |                    | backend refuses heart gifts to a player who blocks |
// | "sendInviteMessage" | user_id, message   | the social network's request dialog | | "localUser"
// |                    | the signed-in user: user_id, nickname, message_blocked| | "friends" | |
// app_friends_info (friends who play), friends_info     | | "openLoginActivity" | | the social
// network's sign-in; answered "login"        | | "loadGameMessages"  |                    | the
// user ids of the hearts waiting in the inbox       | | "toast"             | message            |
// a line in the log; no answer                          | Heart gifts and their inbox go through
// the backend ("sendHeart" and the player's record), so "sendGameMessage", "acceptMessage" and
// "acceptAllMessages" answer with "status" -500 under their own names.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Connection.h"
#include "game/messenger/IMessengerExtension.h"
#include "game/social/Listeners.h"

namespace pairora {

class ISocialNetwork;
class PlayerAccount;
class IPlayerSlot;
class ParseManager;

class MessengerExtension : public IMessengerExtension {
 public:
  static constexpr int FAILURE_STATUS = -500;
  // The backend function that deletes a player's record.
  static constexpr const char* DELETE_FUNCTION = "deleteMe";

  // The backend client, looked up at each use; null when no backend is configured (deleting
  // then fails).
  using Backend = std::function<ParseManager*()>;

  MessengerExtension(ISocialNetwork& social, PlayerAccount& account, IPlayerSlot& player,
                     Backend backend);
  MessengerExtension(ISocialNetwork& social, PlayerAccount& account, IPlayerSlot& player,
                     ParseManager* parse);
  ~MessengerExtension() override;

  void call(const std::string& name, const nlohmann::json& args) override;
  eng::Connection listen(std::function<void(const MessengerStatus&)> listener) override;

 private:
  void answer(const std::string& code, const nlohmann::json& payload);
  void fail(const std::string& code, const std::string& why);

  void logout();
  void deleteMe();
  void unregister();
  void blockMessage(bool block);
  void sendInviteMessage(const std::string& userId, const std::string& message);
  void localUser();
  void friends();
  void openLoginActivity();
  void loadGameMessages();

  ISocialNetwork& social_;
  PlayerAccount& account_;
  IPlayerSlot& player_;
  Backend backend_;
  // The unanswered deletion's request id, by record: a deletion tried again after a lost
  // answer is the same request, answered by the backend with its first answer.
  std::map<std::string, std::string> deletions_;
  Listeners<MessengerStatus> listeners_;
  eng::Connections pending_;  // answers on their way, requests of the social network
  eng::Connection login_;     // the sign-in under way
  // Callbacks handed to the backend client and the record run through this, so none runs once
  // the extension is gone. Declared last: it ends first.
  eng::Guarded<const std::function<void()>&> lifeline_ =
      eng::guard<const std::function<void()>&>([](const std::function<void()>& fn) { fn(); });
};

}  // namespace pairora
