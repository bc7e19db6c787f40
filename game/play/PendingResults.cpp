#include "game/play/PendingResults.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/LocalStore.h"
#include "game/conf/StoreKeys.h"
#include "game/core/manager/Ticker.h"
#include "game/core/object/ObjRead.h"
#include "game/data/Level.h"
#include "game/log/FacebookMe.h"
#include "game/log/PlayerEconomy.h"
#include "game/play/LevelUpReward.h"

namespace pairora {
namespace {

constexpr const char* KEY = StoreKeys::PENDING_RESULT;

nlohmann::json toObj(const PendingResult& p) {
  return {{"record", p.recordId}, {"score", p.score},      {"coin", p.coin},        {"xp", p.xp},
          {"exp", p.expBefore},   {"coins", p.coinBefore}, {"rubies", p.rubyBefore}};
}

std::optional<PendingResult> fromObj(const nlohmann::json& o) {
  if (!o.is_object() || !o.contains("record") || !o["record"].is_string()) return std::nullopt;
  for (const char* key : {"score", "coin", "xp", "exp", "coins", "rubies"})
    if (!o.contains(key) || !o[key].is_number()) return std::nullopt;
  PendingResult p;
  p.recordId = o["record"].get<std::string>();
  p.score = obj::readLong(o, "score");
  p.coin = obj::readLong(o, "coin");
  p.xp = obj::readLong(o, "xp");
  p.expBefore = obj::readLong(o, "exp");
  p.coinBefore = obj::readLong(o, "coins");
  p.rubyBefore = obj::readLong(o, "rubies");
  return p;
}

}  // namespace

PendingResult PendingResult::of(const FacebookMe& me) {
  PendingResult p;
  p.recordId = me.id();
  p.score = me.earnedScore;
  p.coin = me.earnedCoin;
  p.xp = me.earnedXp;
  p.expBefore = me.exp();
  p.coinBefore = me.coin();
  p.rubyBefore = me.ruby();
  return p;
}

bool PendingResult::levelRises() const {
  return Level::calcLevel(expBefore + xp) > Level::calcLevel(expBefore);
}

PendingResults::PendingResults(eng::LocalStore& store) : store_(store) {}

std::optional<PendingResult> PendingResults::read() const {
  if (!store_.has(KEY)) return std::nullopt;
  auto entry = fromObj(store_.get(KEY));
  if (!entry) {
    eng::log::warn("local store: the pending game result is malformed; it is dropped");
    store_.remove(KEY);
    store_.flush();
  }
  return entry;
}

void PendingResults::write(const PendingResult& result) {
  store_.set(KEY, toObj(result));
  if (!store_.flush()) eng::log::warn("local store: the pending game result could not be written");
}

void PendingResults::clear() {
  if (!store_.has(KEY)) return;
  store_.remove(KEY);
  store_.flush();
}

void PendingResults::clearIf(const PendingResult& result) {
  if (auto entry = read(); entry && *entry == result) clear();
}

PendingResults::Settlement PendingResults::settle(FacebookMe& me) const {
  Settlement done;
  const auto entry = read();
  if (!entry || entry->recordId.empty() || entry->recordId != me.id()) return done;
  done.owed = true;
  const PendingResult& p = *entry;

  // Before the result, or after it: nothing else changes experience or coins between the
  // result showing and its save. With nothing earned but the score both hold, and raising the
  // scores again changes nothing.
  const bool before = me.exp() == p.expBefore && me.coin() == p.coinBefore;
  const bool after = me.exp() == p.expBefore + p.xp && me.coin() == p.coinBefore + p.coin;
  if (before) {
    me.earnedScore = p.score;
    me.earnedCoin = p.coin;
    me.earnedXp = p.xp;
    // As the result's own save would: in the season of the game clock.
    PlayerEconomy::rollSeason(me, Ticker::current().currentTime());
    PlayerEconomy::applyGameResult(me);
    done.resultPaid = p.xp != 0 || p.coin != 0 || p.score > 0;
  } else if (!after) {
    eng::log::warn("pending game result: the record has changed since; nothing is paid twice");
    return done;
  }
  if (p.levelRises() && me.ruby() == p.rubyBefore) {
    LevelUpReward::applyTo(me);
    done.rewardPaid = true;
  }
  return done;
}

}  // namespace pairora
