#pragma once
// The bridge: the one object through which the game reaches the player's account outside the
// game itself. It serves three kinds of work:
// - the account and the clock from the backend: whether the device holds a record, making,
//   creating and loading the player's record, the friends' records, the server clock;
// - the friends ranking, from the social network's friends and their records;
// - the messenger operations, sent to the messenger extension by name and answered by its
//   status events, which the bridge dispatches to the callback stored for each operation.
//
// The player's identity is the account's (PlayerAccount). Every identity acts on the backend as
// a user of its own (the device's anonymous user for the guest and the first start, the network's
// user for a social-network player): the bridge signs that user in before it creates or loads a
// record, keeps the session in the account and on the backend client, and signs in again when
// the backend no longer accepts the session. A record made before records had owners is claimed
// once for the user (the cloud function "claimRecord") when loading finds it unowned.
//
// loadGameMe and createMe are record loadings (RecordLoading): a social-network player's record
// is found by their user id on any device and created only when none exists; a guest plays on
// the device's own record. A record that has disappeared from the backend is made anew in its
// first-run state rather than loaded from an error; an answer that cannot be read is a failure.
//
// Every completion runs on a later frame, from a backend answer or a status. Backend failures
// (a request that failed, an answer that cannot be used) reach the onFailure handler of the call
// when it has one, else the backend client's hook; every operation ends in one or the other.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/core/Connection.h"
#include "game/bridge/RecordLoading.h"
#include "game/parse/ParseFailure.h"

namespace pairora {

class FacebookMe;
class FacebookUser;
class FacebookFriend;
class ParseManager;
class PlayerAccount;
class IPlayerSlot;
class ISocialNetwork;
class IMessengerExtension;
struct MessengerStatus;
enum class SocialError;

class ParseExtension {
 public:
  static constexpr const char* LOCAL_USER = "localUser";
  static constexpr const char* FRIENDS = "friends";
  static constexpr const char* LOGIN = "login";
  static constexpr const char* LOGOUT = "logout";
  static constexpr const char* DELETE_ME = "deleteMe";
  static constexpr const char* LOAD_GAME_ME = "loadGameMe";
  static constexpr const char* LOAD_GAME_INFO = "loadGameInfo";
  static constexpr const char* LOAD_GAME_FRIENDS = "loadGameFriends";
  static constexpr const char* LOAD_GAME_MESSAGES = "loadGameMessages";
  static constexpr const char* LOAD_LEADER_BOARD = "loadLeaderBoard";
  static constexpr const char* SEND_INVITE_MESSAGE = "sendInviteMessage";
  static constexpr const char* SEND_GAME_MESSAGE = "sendGameMessage";
  static constexpr const char* USE_HEART = "useHeart";
  static constexpr const char* UPDATE_ME = "updateMe";
  static constexpr const char* UPDATE_RESULT = "updateResult";
  static constexpr const char* ACCEPT_MESSAGE = "acceptMessage";
  static constexpr const char* ACCEPT_ALL_MESSAGES = "acceptAllMessages";
  static constexpr const char* BLOCK_MESSAGE = "blockMessage";
  static constexpr const char* UNREGISTER = "unregister";
  static constexpr const char* LOGIN_ERROR = "loginError";
  static constexpr const char* ERROR_STATUS = "error";
  // The payload's "status" of a general failure.
  static constexpr int FAILURE_STATUS = -500;

  using Completion = std::function<void()>;
  using PayloadCompletion = std::function<void(const nlohmann::json& payload)>;
  using UserCompletion = std::function<void(const std::shared_ptr<FacebookUser>& user)>;
  // "appFriends" and "friends" of a "friends" status.
  struct FriendLists {
    std::vector<std::shared_ptr<FacebookFriend>> appFriends;
    std::vector<std::shared_ptr<FacebookFriend>> friends;
  };
  using FriendsCompletion = std::function<void(const FriendLists& lists)>;
  // Why the friends ranking could not be built.
  using FriendsFailure = std::function<void(SocialError error)>;

  // The backend client, looked up at each use; null when no backend is configured: then nothing
  // is created or loaded, and the only player is a guest whose record lives in memory.
  using Backend = std::function<ParseManager*()>;

  // runningClockMs reads the application's running clock (eng::getTimer) unless a test hands in
  // its own.
  ParseExtension(Backend backend, PlayerAccount& account, IPlayerSlot& player,
                 ISocialNetwork& social, IMessengerExtension& messenger,
                 std::function<double()> runningClockMs = {});
  // Over one client for its whole life (or none).
  ParseExtension(ParseManager* parse, PlayerAccount& account, IPlayerSlot& player,
                 ISocialNetwork& social, IMessengerExtension& messenger,
                 std::function<double()> runningClockMs = {});
  ParseExtension(const ParseExtension&) = delete;
  ParseExtension& operator=(const ParseExtension&) = delete;
  ~ParseExtension();

  // The error hook: a status of general failure that no operation waits for.
  std::function<void()> onError;
  // Told each time loadGameMe has made the player record the one loaded from (or created on)
  // the backend, before its completion runs: the game manager pays what an unsaved game result
  // of the last run still owes it.
  std::function<void()> onPlayerLoaded;

  bool backendAvailable() const { return parse() != nullptr; }
  PlayerAccount& account() { return account_; }
  ISocialNetwork& social() { return social_; }

  // --- account and clock ---
  // Whether the device holds a record id (an empty one included).
  bool hasToken() const;
  // The player record becomes one standing in for the stored id's until it is loaded (it is
  // never saved: FacebookMe::makeAwaitingLoad).
  void makeMe();
  // The player record becomes a new first-run record, created on the backend; the device stores
  // its id once the backend has answered, then the completion runs.
  void createMe(Completion completion, ParseFailFunc onFailure = {});
  // The guest signs in: the identity and the player record (the device's own, standing in
  // until loadGameMe loads it).
  void signInAsGuest();
  // A social-network user signs in: the identity, and a new player record carrying it (standing
  // in until loaded; never the record of the device or of someone signed in before).
  void signInWithNetwork(const std::string& userId, const std::string& nickname);
  // Signs the backend user of the identity in (the device's own while nobody has signed in)
  // unless it has a session already, then runs the completion. Loading and creating records do
  // this themselves; a run that starts on the stored record without the title page needs it.
  void signInToBackend(Completion completion, ParseFailFunc onFailure = {});
  // Sets the game clock from the backend's "getTime", the whole time of the request added
  // (rounded to whole seconds), then runs the completion.
  void loadGameInfo(Completion completion, ParseFailFunc onFailure = {});
  // Loads the player's record (see the top of this file), then runs the completion.
  void loadGameMe(Completion completion, ParseFailFunc onFailure = {});
  // Builds the friends ranking in the player record, then runs the completion. A friends list
  // that cannot be had reaches onSocialFailure (the completion does not run).
  void loadGameFriends(Completion completion, FriendsFailure onSocialFailure = {},
                       ParseFailFunc onFailure = {});
  // A guest's ranking: the player's own row only.
  void makeGuestRanking();
  // Where the last record loading is (none before the first).
  std::optional<RecordLoading::State> loadingState() const;

  // --- messenger operations (each answered by the status of its name) ---
  void logout(PayloadCompletion completion);
  void deleteMe(PayloadCompletion completion);
  void unregister(PayloadCompletion completion);
  void blockMessage(Completion completion, bool block);
  void sendInviteMessage(PayloadCompletion completion, const std::string& user_id,
                         const std::string& message = "");
  void sendGameMessage(PayloadCompletion completion, const std::string& user_id,
                       const std::string& message, const std::string& gameMessage, int heart,
                       const std::string& data);
  void acceptMessage(PayloadCompletion completion, const std::string& id);
  void acceptAllMessages(PayloadCompletion completion);
  void loadGameMessages(PayloadCompletion completion);
  void localUser(UserCompletion completion);
  void friends(FriendsCompletion completion);
  void openLoginActivity(PayloadCompletion completion);
  void login(PayloadCompletion completion);
  void toast(const std::string& message);

  // Dispatches one status event (the messenger extension's, or a test's).
  void onStatus(const MessengerStatus& status);

 private:
  struct Callbacks;
  // Starts finding, claiming or creating the record of the identity (RecordLoading); a loading
  // under way is superseded.
  void startLoading(RecordLoading::Goal goal, Completion completion, ParseFailFunc onFailure);
  // Runs `then` once the client carries a session of the identity's backend user, signing that
  // user in when the account holds none; a sign-in that fails reaches onFailure.
  void withSession(Completion then, ParseFailFunc onFailure);
  // Signs the identity's backend user in and keeps the session; done gets the token, or none
  // after a failure (which reaches onFailure first, when given).
  void signInBackendUser(std::function<void(const std::optional<std::string>&)> done,
                         ParseFailFunc onFailure);
  // What the identity signs in to the backend with; null when the social network has nothing.
  nlohmann::json backendAuthData();
  // Logs the failure and hands it to onFailure, else to the backend client's hook.
  void fail(const ParseFailFunc& onFailure, const ParseFailure& failure);
  // A new record object carrying the identity signed in (user id, nickname).
  std::shared_ptr<FacebookMe> recordForIdentity() const;
  // The same, standing in for the record until it is loaded (FacebookMe::makeAwaitingLoad).
  std::shared_ptr<FacebookMe> placeholderForIdentity(const std::string& id) const;
  void fillFriendRows(const std::shared_ptr<FacebookMe>& me, const nlohmann::json& objects);
  bool samePlayer(const std::shared_ptr<FacebookMe>& me) const;
  ParseManager* parse() const { return backend_ ? backend_() : nullptr; }

  Backend backend_;
  PlayerAccount& account_;
  IPlayerSlot& player_;
  ISocialNetwork& social_;
  IMessengerExtension& messenger_;
  std::function<double()> clockMs_;
  std::unique_ptr<Callbacks> callbacks_;
  std::shared_ptr<RecordLoading> loading_;  // the last record loading started
  eng::Connections retired_;                // loadings taken over, dropped on a later frame
  eng::Connection status_;                  // the messenger extension's statuses
  eng::Connections pending_;                // requests of the social network
  // Callbacks handed to the backend client run through this, so none runs once the bridge is
  // gone. Declared last: it ends first.
  eng::Guarded<const std::function<void()>&> lifeline_ =
      eng::guard<const std::function<void()>&>([](const std::function<void()>& fn) { fn(); });
};

}  // namespace pairora
