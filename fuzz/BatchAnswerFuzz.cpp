// A batch answer of the backend: results are matched to the records sent, ids written back and
// stored state noted, whatever the answer holds.
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "game/data/Item.h"
#include "game/log/FacebookMe.h"
#include "game/log/ItemLog.h"
#include "game/parse/ParseBatchHelper.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nlohmann::json answer = nlohmann::json::parse(fuzz::textOf(data, size), nullptr, false);
  if (answer.is_discarded()) return 0;

  // A batch as the save queue sends it: a record to create, one to update, a log.
  std::vector<std::shared_ptr<pairora::IParseLoggable>> records = {
      pairora::FacebookMe::makeFirstRun(), pairora::FacebookMe::makeFirstRun("existingId"),
      std::make_shared<pairora::ItemLog>(pairora::Item::COIN_ID, 10)};
  nlohmann::json requests = nlohmann::json::array();
  for (const auto& r : records)
    requests.push_back(pairora::ParseBatchHelper::convertLogToBatchObj(*r).toObj());

  pairora::ParseBatchHelper::applyResults(records, answer);
  pairora::ParseBatchHelper::applyStored(records, requests, answer);
  // The next batch is built from whatever ids the answer gave.
  for (const auto& r : records) (void)pairora::ParseBatchHelper::convertLogToBatchObj(*r).toObj();
  return 0;
}
