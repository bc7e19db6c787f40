#pragma once
// What the result tests share: a player record saving through the real save queue over a
// backend client the test answers by hand (so a save can be made to fail or to hang), and a
// local store in a folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/store/LocalStore.h"
#include "engine/time/Timer.h"
#include "game/log/FacebookMe.h"
#include "game/parse/BatchClient.h"
#include "game/parse/SaveQueue.h"
#include "game/play/PendingResults.h"

namespace pairora::test {

// A backend client that keeps every batch for the test to answer.
class HeldBatches : public BatchClient {
 public:
  struct Sent {
    nlohmann::json requests;
    Answer answered;
    ParseFailFunc failed;
  };
  void sendBatch(const nlohmann::json& requests, Answer answered, ParseFailFunc failed) override {
    sent.push_back({requests, std::move(answered), std::move(failed)});
  }
  void reportUnhandled(const ParseFailure& failure) override { unhandled.push_back(failure); }

  std::size_t unanswered() const { return sent.size() - answered_; }
  // The record's stored form in the oldest batch not yet answered.
  const nlohmann::json& nextBody() const { return sent.at(answered_).requests.at(0).at("body"); }
  // Stores the oldest batch (an update).
  void store() { next().answered(nlohmann::json::parse(R"([{"success":{"updatedAt":"x"}}])")); }
  // Refuses it (an error the queue does not send again).
  void refuse() {
    next().answered(nlohmann::json::parse(R"([{"error":{"code":111,"error":"refused"}}])"));
  }

  std::vector<Sent> sent;
  std::vector<ParseFailure> unhandled;

 private:
  Sent& next() { return sent.at(answered_++); }
  std::size_t answered_ = 0;
};

class ResultFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    folder =
        std::filesystem::temp_directory_path() /
        ("pairora-result-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    store = std::make_unique<eng::LocalStore>("result", folder);
    pending = std::make_unique<PendingResults>(*store);
    me = makePlayer();
  }
  void TearDown() override {
    pending.reset();
    store.reset();
    std::filesystem::remove_all(folder);
  }

  // A stored record (it has an id) in the first-run state, saving through the queue.
  std::shared_ptr<FacebookMe> makePlayer(const std::string& id = "Stored01") {
    auto player = FacebookMe::makeFirstRun(id);
    player->setSaveQueue(queue);
    return player;
  }
  // The store as a new run would read it from the disk.
  eng::LocalStore reread() const { return eng::LocalStore("result", folder); }

  std::shared_ptr<HeldBatches> client = std::make_shared<HeldBatches>();
  std::shared_ptr<SaveQueue> queue = std::make_shared<SaveQueue>(client);
  std::filesystem::path folder;
  std::unique_ptr<eng::LocalStore> store;
  std::unique_ptr<PendingResults> pending;
  std::shared_ptr<FacebookMe> me;
};

}  // namespace pairora::test
