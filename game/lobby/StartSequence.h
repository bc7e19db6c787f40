#pragma once
// The ready page's start button, as a rule: the coins for the chosen items first, then a heart;
// with both, the chosen items are used up or paid for and one heart is spent. The page shows
// what the outcome asks for (the coin shop question, the alert, the game) and saves.
#include "game/log/PlayerEconomy.h"

namespace pairora {

class FacebookMe;

struct StartSequence {
  enum class Outcome {
    NotEnoughCoins,   // coins minus the items' cost below 0: nothing changes
    GuestGame,        // no player: the game opens, nothing is spent
    NotEnoughHearts,  // no heart to spend: nothing changes
    Started,          // items applied and one heart spent: the record must be saved
  };

  // me may be null (a guest; its coins count as 0). itemSum is the coin cost of the chosen
  // items the player does not hold; now is the game clock.
  static Outcome start(FacebookMe* me, int itemSum, long long now,
                       PlayerEconomy::HeartRefill refill = PlayerEconomy::HeartRefill::current());
};

}  // namespace pairora
