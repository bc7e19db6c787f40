#pragma once
// What the hearts panel shows at a moment of the game clock: coloured hearts, grey ones up to
// the refillable count, and the text of its box (the time to the next refilled heart, "MAX", or
// "+" and the hearts held above the refillable count).
#include <string>

#include "game/log/PlayerEconomy.h"

namespace pairora {

class FacebookMe;

struct HeartDisplay {
  int full = 0;
  int empty = 0;
  std::string text;

  // me may be null (no player: every heart coloured, "MAX").
  static HeartDisplay at(const FacebookMe* me, long long now,
                         PlayerEconomy::HeartRefill refill = PlayerEconomy::HeartRefill::current());
};

}  // namespace pairora
