#pragma once
// Holds the signed-in player, the frame-animation clock and the device bridge. One instance,
// made on first use (by the frame loop at the latest).
#include <memory>

#include "engine/display/Juggler.h"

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
  // Made in the constructor together with its error hook (a new ErrorWindow on the window
  // layer) once the bridge exists; shared_ptr so this header needs no complete type.
  std::shared_ptr<ParseExtension> extension_;
};

}  // namespace pairora
