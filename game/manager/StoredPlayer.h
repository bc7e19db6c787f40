#pragma once
// A run opened on another page than the title (--open ready, game or bonus, for development)
// starts on the record whose id the device's store holds ("id"): the device's backend user signs
// in, the record is loaded from the backend and becomes the game manager's player, and a game
// result it still owes from the last run is paid. (The title page signs players in through the
// bridge instead.) Without an id, without a backend, or when the record cannot be loaded, the run
// plays as a guest.
#include <functional>

namespace pairora {

struct StoredPlayer {
  // Loads the stored record, then runs done (in every case, once).
  static void signIn(std::function<void()> done);
};

}  // namespace pairora
