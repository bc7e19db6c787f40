#include "game/log/PlayerEconomy.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "game/conf/GameConfig.h"
#include "game/data/Character.h"
#include "game/data/GameInfo.h"
#include "game/data/Item.h"
#include "game/data/ItemQty.h"
#include "game/data/Sale.h"
#include "game/log/FacebookMe.h"

namespace pairora {

namespace {

// Stored records come from outside: a level or quantity far out of range must not overflow the
// arithmetic on it. Results are held to the range of int.
int saturated(long long value) {
  return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

// now - start, held to the range of long long (a stored start or a server clock far out).
long long elapsedSince(long long now, long long start) {
  long long elapsed = 0;
  if (__builtin_sub_overflow(now, start, &elapsed))
    elapsed =
        now > start ? std::numeric_limits<long long>::max() : std::numeric_limits<long long>::min();
  return elapsed;
}

}  // namespace

PlayerEconomy::HeartRefill PlayerEconomy::HeartRefill::current() {
  if (const GameInfo* info = GameInfo::current())
    return {info->rechargeable_heart(), info->heart_regen_interval()};
  return {GameInfo::RECHARGEABLE_HEART, GameInfo::HEART_REGEN_INTERVAL};
}

int PlayerEconomy::totalHeart(int heart, long long regenStartsAt, long long now,
                              HeartRefill refill) {
  if (regenStartsAt == 0 || heart >= refill.limit || refill.interval <= 0) return heart;
  const long long refilled = std::max(0LL, elapsedSince(now, regenStartsAt) / refill.interval);
  return static_cast<int>(std::min<long long>(heart + refilled, refill.limit));
}

bool PlayerEconomy::spendHeart(FacebookMe& me, long long now, HeartRefill refill) {
  const int total = totalHeart(me.heart(), me.heart_regen_starts_at(), now, refill);
  if (total <= 0) return false;
  if (me.heart() > refill.limit) {
    me.set_heart(me.heart() - 1);
    me.set_heart_regen_starts_at(0);
    return true;
  }
  me.set_heart(total - 1);
  long long startsAt = me.heart_regen_starts_at();
  if (startsAt > 0 && refill.interval > 0 && elapsedSince(now, startsAt) >= refill.interval)
    startsAt += elapsedSince(now, startsAt) / refill.interval * refill.interval;
  if (me.heart() == refill.limit - 1) startsAt = now;
  me.set_heart_regen_starts_at(startsAt);
  return true;
}

int PlayerEconomy::timeVal(int timeLv) {
  return saturated(GameConfig::DEFAULT_TIME + GameConfig::ADDED_TIME * (timeLv - 1LL));
}
int PlayerEconomy::hintVal(int hintLv) {
  return saturated(GameConfig::DEFAULT_HINT + GameConfig::ADDED_HINT * (hintLv - 1LL));
}
double PlayerEconomy::feverVal(int feverLv) {
  return (GameConfig::DEFAULT_FEVER + GameConfig::ADDED_FEVER * (feverLv - 1.0)) * 0.1;
}
double PlayerEconomy::comboVal(int comboLv) {
  return GameConfig::DEFAULT_COMBO + GameConfig::ADDED_COMBO * (comboLv - 1.0);
}

std::vector<ItemLogPtr> PlayerEconomy::applyItemLogs(FacebookMe& me,
                                                     const std::vector<ItemQty>& pairs) {
  std::vector<ItemLogPtr> touched;
  for (const ItemQty& p : pairs) {
    ItemLogPtr log = me.itemLogIndex().findByKey(p.key());
    if (log) {
      log->setQty(saturated(static_cast<long long>(log->qty()) + p.qty));
    } else {
      log = std::make_shared<ItemLog>(p.itemID, p.qty);
      me.itemLogIndex().add(log);
    }
    touched.push_back(log);
  }
  return touched;
}

void PlayerEconomy::applyEquippedItems(FacebookMe& me) {
  int sum = 0;
  for (const auto& log : me.equippedItemLogs) {
    if (!log) continue;
    if (log->qty() > 0) {
      log->setQty(log->qty() - 1);
    } else if (const Item* item = log->item()) {
      sum += item->price();
    }
  }
  me.setCoin(saturated(static_cast<long long>(me.coin()) - sum));
}

bool PlayerEconomy::buyUpgrade(FacebookMe& me, const std::string& levelName, int price) {
  int* level = me.propertyLevel(levelName);
  if (!level || me.coin() < price) return false;
  *level = saturated(*level + 1LL);
  me.setCoin(saturated(static_cast<long long>(me.coin()) - price));
  return true;
}

bool PlayerEconomy::rollSeason(FacebookMe& me, long long now) {
  const int season = GameInfo::seasonAt(now);
  if (me.season() <= 0 || season <= me.season()) return false;
  me.set_last_season_score(season == me.season() + 1 ? me.season_score() : 0);
  me.set_season_score(0);
  me.set_season(season);
  if (auto row = me.facebookGameFriend()) {
    row->set_last_season_score(me.last_season_score());
    row->set_season_score(0);
  }
  return true;
}

long long PlayerEconomy::creditReceivedHearts(FacebookMe& me, long long backendCount) {
  const long long added = backendCount - me.hearts_received();
  if (added <= 0) return 0;
  me.set_heart(static_cast<int>(me.heart() + added));
  me.set_hearts_received(backendCount);
  return added;
}

bool PlayerEconomy::applyGameResult(FacebookMe& me) {
  const int before = me.lv();
  long long exp = 0;
  if (__builtin_add_overflow(me.exp(), me.earnedXp, &exp))
    exp = me.earnedXp > 0 ? std::numeric_limits<long long>::max()
                          : std::numeric_limits<long long>::min();
  me.set_exp(exp);
  const bool levelRose = me.lv() > before;
  me.setCoin(saturated(me.coin() + me.earnedCoin));
  const long long score = me.earnedScore;
  if (score > me.best_score()) me.set_best_score(score);
  if (score > me.season_score()) me.set_season_score(score);
  if (auto row = me.facebookGameFriend()) {
    row->set_best_score(me.best_score());
    row->set_season_score(me.season_score());
  }
  // The gains are in the record now; clearing them here keeps a second call (after a failed
  // save) from applying them twice.
  me.earnedXp = 0;
  me.earnedCoin = 0;
  me.earnedScore = 0;
  return levelRose;
}

bool PlayerEconomy::canPay(const FacebookMe& me, const ItemQty& price) {
  const ItemLogPtr held = me.itemLogIndex().findByKey(price.key());
  const long long have = held ? held->qty() : 0;
  return have >= std::abs(static_cast<long long>(price.qty));
}

bool PlayerEconomy::buySale(FacebookMe& me, const Sale& sale) {
  if (!sale.hasPrice()) {
    applyItemLogs(me, {sale.gain()});
    return true;
  }
  if (!canPay(me, sale.cost())) return false;
  // The price is always taken, whatever the sign it is written with.
  const ItemQty price{sale.priceItemID(), -std::abs(sale.priceItemQty())};
  applyItemLogs(me, {sale.gain(), price});
  if (sale.itemID() == Item::HEART_ID)
    me.set_heart(saturated(static_cast<long long>(me.heart()) + sale.qty()));
  return true;
}

PlayerEconomy::CharacterStatus PlayerEconomy::characterStatus(const FacebookMe& me,
                                                              const Character& character) {
  if (me.characterID() == character.id) return CharacterStatus::Selected;
  if (me.characterLogIndex().findByKey(character.id)) return CharacterStatus::Owned;
  if (me.lv() >= character.unlockLevel()) return CharacterStatus::Buyable;
  return CharacterStatus::Locked;
}

bool PlayerEconomy::buyCharacter(FacebookMe& me, const Character& character) {
  if (characterStatus(me, character) != CharacterStatus::Buyable) return false;
  const ItemQty cost = character.unlockCost();
  if (!canPay(me, cost)) return false;
  applyItemLogs(me, {ItemQty{cost.itemID, -std::abs(cost.qty)}});
  me.characterLogIndex().add(std::make_shared<CharacterLog>(character.id, 1));
  return true;
}

bool PlayerEconomy::selectCharacter(FacebookMe& me, int characterID) {
  if (me.characterID() == characterID || !me.characterLogIndex().findByKey(characterID))
    return false;
  me.setCharacterID(characterID);
  return true;
}

}  // namespace pairora
