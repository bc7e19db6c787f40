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
// The session token of a backend user will live here too, next to the identity it belongs to.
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
  // Forgets the identity, its record and its session; the device's record stays.
  void signOut();

  // Whether a record with this user id may be a guest's: the guest's own or one never signed in.
  static bool isGuestUserId(const std::string& userId);

  // --- what the identity plays on ---
  // The backend object id of the identity's record, once found or created; empty before.
  const std::string& recordId() const { return recordId_; }
  void setRecordId(std::string id) { recordId_ = std::move(id); }
  // The backend session of the identity; empty while the backend has no users.
  const std::string& sessionToken() const { return sessionToken_; }
  void setSessionToken(std::string token) { sessionToken_ = std::move(token); }

 private:
  eng::LocalStore& store_;
  Kind kind_ = Kind::None;
  std::string userId_;
  std::string nickname_;
  std::string recordId_;
  std::string sessionToken_;
};

}  // namespace pairora
