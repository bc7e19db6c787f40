// A stored player record as the backend returns it: init() and everything that reads the
// record's lists and maps afterwards, on any JSON.
#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "game/data/Item.h"
#include "game/data/ItemQty.h"
#include "game/log/FacebookMe.h"
#include "game/log/PlayerEconomy.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nlohmann::json record = nlohmann::json::parse(fuzz::textOf(data, size), nullptr, false);
  if (record.is_discarded()) return 0;

  // Loaded over a first-run record, as when a stored record replaces the defaults.
  auto me = pairora::FacebookMe::makeFirstRun("fuzzRecordId");
  me->init(record);

  (void)me->lv();
  (void)me->coin();
  (void)me->ruby();
  (void)me->characterLog();
  for (long long now : {0LL, 1LL, 1700000000LL, -1LL, 9223372036854775807LL})
    (void)me->totalHeartAt(now);
  (void)me->timeVal();
  (void)me->hintVal();
  (void)me->feverVal();
  (void)me->comboVal();
  (void)me->facebookGameFriend();
  for (const auto& log : me->characterLogIndex().all()) {
    (void)log->character();
    (void)log->calcLevelUpCoin();
  }
  for (const auto& log : me->itemLogIndex().all()) {
    if (me->equippedItemLogs.size() < 3) me->equippedItemLogs.push_back(log);
  }
  me->applyEquippedItems();
  me->applyItemLogs({{pairora::Item::COIN_ID, 5000}, {pairora::Item::RUBY_ID, -10}, {103, 1}});
  // What the lobby and a finished game do with it.
  using Economy = pairora::PlayerEconomy;
  for (const char* level : {"timeLv", "hintLv", "feverLv", "comboLv"})
    Economy::buyUpgrade(*me, level, 1000);
  me->earnedXp = 200;
  me->earnedCoin = 5000;
  me->earnedScore = 123456;
  Economy::applyGameResult(*me);
  for (long long now : {1700000000LL, -9223372036854775807LL - 1})
    Economy::spendHeart(*me, now, Economy::HeartRefill::current());

  // The stored form reads back into the same record.
  const nlohmann::json stored = me->toObj();
  (void)me->toUpdateObj();
  me->stored(stored);
  auto again = pairora::FacebookMe::make("fuzzRecordId");
  again->init(stored);
  FUZZ_CHECK(again->toObj() == stored);
  return 0;
}
