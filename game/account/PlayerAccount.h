#pragma once
// Who plays on this device, kept in one place of the client: the device's own player record (the
// record made at the very first start, whose id the local store keeps as "id"), the identity
// signed in (a social-network user or the guest), and the record that identity plays on once it
// is found. The screens never read the store or the identity themselves; they ask the bridge
// (ParseExtension), which asks this.
//
// How each player finds their record:
// - the guest plays on the device's own record, found by the stored id, so a guest's progress
//   lasts as long as the device keeps its store;
// - a social-network player plays on the record that carries their user id, found by that id on
//   any device (the oldest one when several exist), and created only when none exists;
// - signing out forgets the identity, never the device's record.
//
// Each identity acts on the backend as a user of its own, signed in through the bridge: the guest
// (and the device before anyone signs in) as the device's anonymous user, whose id the store
// keeps so that it is the same user after every restart; a social-network player as the user of
// that network id. The session of the user signed in lives here, next to the identity.
#include <string>

namespace eng {
class LocalStore;
}

namespace pairora {

class PlayerAccount {
 public:
  enum class Kind { None, Guest, Network };
  // The user id of every guest's record.
  static constexpr const char* GUEST_USER_ID = "guest";
  // The store member that keeps the device's backend sign-in ({"anonymous": {"id": UUID}}); the
  // driver trace hides it, as it hides every "authData".
  static constexpr const char* DEVICE_SIGN_IN_KEY = "authData";
  // Who a session is of (sessionUser()): the device's anonymous user.
  static constexpr const char* DEVICE_USER = "device";

  // The store is the device's local store (GameHelper::getLocalStore() in the game).
  explicit PlayerAccount(eng::LocalStore& store);
  PlayerAccount(const PlayerAccount&) = delete;
  PlayerAccount& operator=(const PlayerAccount&) = delete;

  // --- the device's own record ---
  // Whether the store holds "id", whatever its value (an empty id counts too).
  bool hasDeviceRecord() const;
  // The stored id; empty when none is stored or the stored one is empty.
  std::string deviceRecordId() const;
  // Stores the id and starts "last_message_sent_at" afresh, written to disk at once: a record
  // the device loses track of is a player's progress lost.
  void setDeviceRecord(const std::string& id);
  // Removes "id" and "last_message_sent_at" (unregistering), written to disk at once.
  void forgetDeviceRecord();

  // --- the identity signed in ---
  Kind kind() const { return kind_; }
  bool signedIn() const { return kind_ != Kind::None; }
  bool isGuest() const { return kind_ == Kind::Guest; }
  bool isNetworkPlayer() const { return kind_ == Kind::Network; }
  // The social-network id; "guest" for the guest; empty when nobody is signed in.
  const std::string& userId() const { return userId_; }
  const std::string& nickname() const { return nickname_; }
  void signInAsGuest();
  void signInWithNetwork(std::string userId, std::string nickname);
  // Forgets the identity, its record and its session; the device's record (and its backend
  // user) stays.
  void signOut();

  // Whether a record with this user id may be a guest's: the guest's own or one never signed in.
  static bool isGuestUserId(const std::string& userId);

  // --- what the identity plays on ---
  // The backend object id of the identity's record, once found or created; empty before.
  const std::string& recordId() const { return recordId_; }
  void setRecordId(std::string id) { recordId_ = std::move(id); }

  // --- the backend user ---
  // The id of the device's anonymous backend user, made (and written to disk at once) the first
  // time it is asked for.
  std::string deviceUserId();
  // Who the backend user of the identity signed in is: DEVICE_USER for the guest and for nobody,
  // "network:" and the user id for a social-network player.
  std::string backendUser() const;
  // The session of a backend user: its token, whom it is of (backendUser()) and the user's
  // object id on the backend. Empty until one is signed in.
  const std::string& sessionToken() const { return sessionToken_; }
  const std::string& sessionUser() const { return sessionUser_; }
  const std::string& sessionUserObjectId() const { return sessionObjectId_; }
  bool hasSessionFor(const std::string& backendUser) const {
    return !sessionToken_.empty() && sessionUser_ == backendUser;
  }
  void setSession(std::string backendUser, std::string token, std::string userObjectId);
  void forgetSession();

 private:
  eng::LocalStore& store_;
  Kind kind_ = Kind::None;
  std::string userId_;
  std::string nickname_;
  std::string recordId_;
  std::string sessionToken_;
  std::string sessionUser_;
  std::string sessionObjectId_;
};

}  // namespace pairora
