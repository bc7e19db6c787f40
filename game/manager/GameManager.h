#pragma once
// Holds the signed-in player, the frame-animation clock and the device bridge with what it
// speaks to: the player's account, the social network and the messenger extension. One
// instance, made on first use (by the frame loop at the latest), after the settings are in.
#include <memory>

#include "engine/core/Connection.h"
#include "engine/display/Juggler.h"
#include "game/account/IPlayerSlot.h"
#include "game/play/PendingResults.h"

namespace pairora {

class FacebookMe;
class ParseExtension;
class PlayerAccount;
class ISocialNetwork;
class MessengerExtension;
class ParseManager;

class GameManager : public IPlayerSlot {
 public:
  static GameManager& current();

  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;
  ~GameManager() override;

  // The signed-in player (a Facebook player or a guest); null before sign-in and after logout.
  // A player set here saves through the backend client's save queue (when a backend is
  // configured) and reaches the screens through the hooks handed to it here.
  const std::shared_ptr<FacebookMe>& me() const override { return me_; }
  void setMe(std::shared_ptr<FacebookMe> me) override;

  // The earnings of finished games not yet saved, kept in the device's store.
  PendingResults& pendingResults() { return pendingResults_; }
  // Pays what a finished game still owes the record just signed in (a run that ended before
  // its result was saved) and saves it; the store's entry goes once that save has completed.
  // Call it once the record is loaded from the backend.
  void settlePendingResult();

  // Advances every frame animation registered with it (the card faces).
  eng::Juggler& animationClock() { return animationClock_; }

  // The messenger and social bridge.
  ParseExtension* extension() const { return extension_.get(); }
  // Who plays on this device: the device's record, the identity signed in.
  PlayerAccount& account() { return *account_; }
  // The social network the player signs in with (sign-in, friends, invitations).
  ISocialNetwork& social() { return *social_; }

  // The backend client when the deployment names a backend (it has an endpoint); null
  // otherwise. Looked up at each use, so a client made again (tests) is the one used.
  static ParseManager* backend();

  // Once per frame: the game clock runs only while a player is signed in.
  void update(double passedTime);
  void logout() { me_.reset(); }

 private:
  GameManager();

  std::shared_ptr<FacebookMe> me_;
  eng::Juggler animationClock_;
  PendingResults pendingResults_;
  std::unique_ptr<PlayerAccount> account_;
  std::unique_ptr<ISocialNetwork> social_;
  std::unique_ptr<MessengerExtension> messenger_;
  std::unique_ptr<ParseExtension> extension_;
  eng::Connection storeAlert_;  // telling the player that the store cannot be written
};

}  // namespace pairora
