#pragma once
// Holds the signed-in player, the frame-animation clock and the device bridge. One instance,
// made on first use (by the frame loop at the latest).
#include <memory>

#include "engine/display/Juggler.h"
#include "game/play/PendingResults.h"

namespace pairora {

class FacebookMe;
class ParseExtension;

class GameManager {
 public:
  static GameManager& current();

  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  // The signed-in player (a Facebook player or a guest); null before sign-in and after logout.
  // A player set here saves through the backend client's save queue and reaches the screens
  // through the hooks handed to it here.
  const std::shared_ptr<FacebookMe>& me() const { return me_; }
  void setMe(std::shared_ptr<FacebookMe> me);

  // The earnings of finished games not yet saved, kept in the device's store.
  PendingResults& pendingResults() { return pendingResults_; }
  // Pays what a finished game still owes the record just signed in (a run that ended before
  // its result was saved) and saves it; the store's entry goes once that save has completed.
  // Call it once the record is loaded from the backend.
  void settlePendingResult();

  // Advances every frame animation registered with it (the card faces).
  eng::Juggler& animationClock() { return animationClock_; }

  // The messenger and social bridge; null until the bridge is part of the build.
  ParseExtension* extension() const { return extension_.get(); }

  // Once per frame: the game clock runs only while a player is signed in.
  void update(double passedTime);
  void logout() { me_.reset(); }

 private:
  GameManager();

  std::shared_ptr<FacebookMe> me_;
  eng::Juggler animationClock_;
  PendingResults pendingResults_;
  // Made in the constructor together with its error hook (a new ErrorWindow on the window
  // layer) once the bridge exists; shared_ptr so this header needs no complete type.
  std::shared_ptr<ParseExtension> extension_;
};

}  // namespace pairora
