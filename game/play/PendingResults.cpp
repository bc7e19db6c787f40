#include "game/play/PendingResults.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/store/LocalStore.h"
#include "game/conf/StoreKeys.h"
#include "game/core/manager/Ticker.h"
#include "game/core/object/JsonReader.h"
#include "game/data/Level.h"
#include "game/log/FacebookMe.h"
#include "game/log/PlayerEconomy.h"
#include "game/play/LevelUpReward.h"

namespace pairora {
namespace {

constexpr const char* KEY = StoreKeys::PENDING_RESULT;

nlohmann::json toObj(const PendingResult& p) {
  nlohmann::json o = {{"record", p.recordId}, {"score", p.score}, {"coin", p.coin}, {"xp", p.xp}};
  if (p.beforeKnown) {
    o["exp"] = p.expBefore;
    o["coins"] = p.coinBefore;
    o["rubies"] = p.rubyBefore;
  } else {
    o["before_known"] = false;
  }
  return o;
}

std::optional<PendingResult> fromObj(const nlohmann::json& o) {
  JsonReader read(o, "the pending game result");
  PendingResult p;
  p.recordId = read.text("record").value_or("");
  p.score = read.integer("score").value_or(0);
  p.coin = read.integer("coin").value_or(0);
  p.xp = read.integer("xp").value_or(0);
  p.beforeKnown = read.flagOr("before_known", true);
  if (p.beforeKnown) {
    p.expBefore = read.integer("exp").value_or(0);
    p.coinBefore = read.integer("coins").value_or(0);
    p.rubyBefore = read.integer("rubies").value_or(0);
  }
  if (!read.ok()) {
    eng::log::warn("local store: " + read.failure());
    return std::nullopt;
  }
  return p;
}

}  // namespace

PendingResult PendingResult::of(const FacebookMe& me) {
  PendingResult p;
  p.recordId = me.id();
  p.score = me.earnedScore;
  p.coin = me.earnedCoin;
  p.xp = me.earnedXp;
  p.beforeKnown = !me.awaitingLoad();
  if (p.beforeKnown) {
    p.expBefore = me.exp();
    p.coinBefore = me.coin();
    p.rubyBefore = me.ruby();
  }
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
  lastWritten_ = result;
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

PendingResults::Settlement PendingResults::settle(FacebookMe& me, bool deviceRecord,
                                                  bool learnOnly) const {
  Settlement done;
  auto entry = read();
  if (!entry || me.id().empty() || me.awaitingLoad()) return done;
  const bool mine = entry->recordId == me.id() ||
                    (entry->recordId.empty() && !entry->beforeKnown && deviceRecord);
  if (!mine) return done;
  done.owed = true;
  if (!entry->beforeKnown) {
    // Earned while this record could not be loaded: it cannot hold the result yet. Its values
    // are the ones from before, kept first, so that the result is paid once however this ends.
    const bool thisRun = writtenThisRun(*entry);
    entry->recordId = me.id();
    entry->beforeKnown = true;
    entry->expBefore = me.exp();
    entry->coinBefore = me.coin();
    entry->rubyBefore = me.ruby();
    store_.set(KEY, toObj(*entry));
    if (!store_.flush())
      eng::log::warn("local store: the pending game result could not be written");
    if (thisRun) lastWritten_ = *entry;
    done.learned = true;
    if (learnOnly) return done;
  }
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
