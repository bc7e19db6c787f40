#include "game/lobby/StartSequence.h"

#include "game/log/FacebookMe.h"

namespace pairora {

StartSequence::Outcome StartSequence::start(FacebookMe* me, int itemSum, long long now,
                                            PlayerEconomy::HeartRefill refill) {
  const long long coins = me ? me->coin() : 0;
  if (coins - itemSum < 0) return Outcome::NotEnoughCoins;
  if (!me) return Outcome::GuestGame;
  if (me->totalHeartAt(now) <= 0) return Outcome::NotEnoughHearts;
  PlayerEconomy::applyEquippedItems(*me);
  PlayerEconomy::spendHeart(*me, now, refill);
  return Outcome::Started;
}

}  // namespace pairora
