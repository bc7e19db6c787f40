// A batch answer of the backend, read by the save queue entry by entry: whatever the answer
// holds (sent again for every retry), each save ends in its completion or a failure report, and
// the next batch is built from whatever ids it gave.
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/time/Timer.h"
#include "fuzz/FuzzSupport.h"
#include "game/data/Item.h"
#include "game/log/FacebookMe.h"
#include "game/log/ItemLog.h"
#include "game/parse/ParseBatchHelper.h"
#include "game/parse/SaveQueue.h"

namespace {

// Keeps every batch; the fuzz input answers each one.
class AnsweringClient : public pairora::BatchClient {
 public:
  void sendBatch(const nlohmann::json& requests, Answer answered,
                 pairora::ParseFailFunc failed) override {
    for (const auto& op : requests) (void)op.dump();  // what would go on the wire
    waiting.push_back(std::move(answered));
  }
  void reportUnhandled(const pairora::ParseFailure&) override { ++unhandled; }

  std::vector<Answer> waiting;
  int unhandled = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const nlohmann::json answer = nlohmann::json::parse(fuzz::textOf(data, size), nullptr, false);
  if (answer.is_discarded()) return 0;

  // One hand-in of what the game saves together: a record to create, one to update, a log.
  std::vector<pairora::LoggablePtr> records = {
      pairora::FacebookMe::makeFirstRun(), pairora::FacebookMe::makeFirstRun("existingId0"),
      std::make_shared<pairora::ItemLog>(pairora::Item::COIN_ID, 10)};
  auto client = std::make_shared<AnsweringClient>();
  int completed = 0, failed = 0;
  {
    pairora::SaveQueue queue(client);
    queue.applyLoggables([&] { ++completed; }, pairora::LoggableList(records),
                         [&](const pairora::ParseFailure&) { ++failed; });
    // Retries back off for seconds; twenty rounds outlast every retry the queue makes.
    for (int round = 0; round < 20 && completed + failed == 0; ++round) {
      auto waiting = std::move(client->waiting);
      client->waiting.clear();
      for (auto& answered : waiting) answered(answer);
      eng::timers().advance(60);
    }
    FUZZ_CHECK(completed + failed == 1);
  }
  // The next batch is built from whatever ids the answer gave.
  for (const auto& r : records) (void)pairora::ParseBatchHelper::convertLogToBatchObj(*r).toObj();
  return 0;
}
