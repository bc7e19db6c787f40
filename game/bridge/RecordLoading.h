#pragma once
// Finding, claiming or creating the record a player signs in to, as one flow with explicit
// states and one way out each for success and failure:
//
//   SigningIn -> Finding -> Loaded
//                  |  \-> Claiming -> Finding (read again, now as the owner) -> Loaded
//                  \-> Creating -> (a social-network player's:) Finding (the oldest) -> Loaded
//   any step -> Failed
//
// - A social-network player's record is found by their user id (the oldest, should there be
//   two); one made before records had owners is claimed first; none is created. A create the
//   backend refuses because the player has one already (made meanwhile, or an earlier create
//   whose answer was lost) finds that one; after a create, a record older than the new one
//   wins and the new one is given up.
// - The device's record (the guest's) is read by the id the store keeps; one that is gone, not
//   the device user's own, or not a guest's is replaced by a new record the device keeps.
// - The very first record of a device is created and its id kept; then loading is done.
//
// Every loading ends exactly once: `loaded` runs once the record in play is settled, or
// `failed` with why: a request that failed, an answer that could not be used, or a player who
// changed while it ran (another sign-in took the slot). Destroying a loading ends it without a
// word (its owner is going away).
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/core/Connection.h"
#include "game/parse/ParseFailure.h"

namespace pairora {

class FacebookMe;
class ParseManager;
class PlayerAccount;
class IPlayerSlot;

class RecordLoading {
 public:
  enum class State { SigningIn, Finding, Claiming, Creating, Loaded, Failed };
  enum class Goal {
    NetworkRecord,  // the social-network player's record, by user id
    DeviceRecord,   // the guest's: the device's own record
    FirstRecord,    // the device's very first record, created
  };
  using Done = std::function<void()>;
  // Signs the identity's backend user in (unless a session is there): then runs, or failed.
  using SignIn = std::function<void(Done then, ParseFailFunc failed)>;
  // The backend client of the moment; null when there is none.
  using Backend = std::function<ParseManager*()>;

  struct Context {
    Backend backend;
    PlayerAccount& account;
    IPlayerSlot& player;
    SignIn signIn;
  };

  RecordLoading(Context context, Goal goal, Done loaded, ParseFailFunc failed);
  RecordLoading(const RecordLoading&) = delete;
  RecordLoading& operator=(const RecordLoading&) = delete;
  ~RecordLoading();

  void start();
  // Another loading takes over: this one ends as failed.
  void supersede();

  State state() const { return state_; }
  bool finished() const { return state_ == State::Loaded || state_ == State::Failed; }
  static const char* stateName(State state);

 private:
  using Json = nlohmann::json;
  // Runs fn only while this loading lives and has not finished, and while the player slot
  // still holds the record it worked on (else the loading fails).
  std::function<void(const Json&)> step(std::function<void(const Json&)> fn);
  Done stepDone(std::function<void()> fn);
  ParseFailFunc stepFailed(std::function<void(const ParseFailure&)> fn);
  void enter(State state);
  void fail(const ParseFailure& failure);
  void failUnusable(const std::string& message, const std::string& path);
  void succeed();
  ParseManager* parse();

  // Network record
  void findByUserId(bool afterCreate);
  void foundNetworkRecord(const Json& record);
  void claim(const std::string& id, const std::function<void(bool claimed)>& then);
  void readAgain(const std::string& id, std::function<void(const Json& record)> then);
  void createNetworkRecord();
  void settleNewNetworkRecord(const Json& oldest);
  // Device record
  void readDeviceRecord(const std::string& id);
  void deviceRecordRead(const Json& answer);
  void createDeviceRecord();
  void findOwnRecord(std::function<void(const Json& own)> then);
  void keepDeviceRecord(const std::string& id);

  // The record in play becomes a new one loaded from a stored object; false (and the loading
  // fails) when the object cannot be read whole.
  bool adopt(const Json& stored);
  std::shared_ptr<FacebookMe> recordForIdentity() const;
  void setMe(std::shared_ptr<FacebookMe> me);
  // Creates a first-run record of the identity; then runs, or failed.
  void createRecord(Done then, ParseFailFunc failed);

  Context context_;
  Goal goal_;
  Done loaded_;
  ParseFailFunc failed_;
  State state_ = State::SigningIn;
  std::string userId_;                   // the identity's user id when the loading started
  std::shared_ptr<FacebookMe> mine_;     // the record this loading last put in the slot
  std::optional<ParseFailure> refused_;  // a create's refusal, while its record is looked for
  // Callbacks handed out run through this. Declared last: it ends first.
  eng::Guarded<const std::function<void()>&> lifeline_ =
      eng::guard<const std::function<void()>&>([](const std::function<void()>& fn) { fn(); });
};

}  // namespace pairora
