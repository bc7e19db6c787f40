// The save queue over a client the test answers by hand: every answer of the backend ends a save
// in its completion, a retry or the failure hook, with the record's change kept; creates carry
// an object id of their own that a repeat keeps. Timers run on the virtual scheduler.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/time/Timer.h"
#include "game/log/FacebookMe.h"
#include "game/parse/SaveQueue.h"

namespace pairora::testing {
namespace {

// A backend client that keeps every batch for the test to answer.
class ScriptedClient : public BatchClient {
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

  // Answers the oldest batch not yet answered.
  void answer(const std::string& body) { next().answered(nlohmann::json::parse(body)); }
  void fail(const ParseFailure& failure) { next().failed(failure); }
  std::size_t unanswered() const { return sent.size() - answered_; }
  const nlohmann::json& op(std::size_t batch, std::size_t i = 0) const {
    return sent.at(batch).requests.at(i);
  }

  std::vector<Sent> sent;
  std::vector<ParseFailure> unhandled;

 private:
  Sent& next() { return sent.at(answered_++); }
  std::size_t answered_ = 0;
};

class SaveQueueTest : public ::testing::Test {
 protected:
  void advance(double seconds) { eng::timers().advance(seconds); }
  // Hands the record in with a completion that notes it ran and a handler that keeps the failure.
  void save(const LoggablePtr& record) {
    queue->applyLoggables([this] { ++completed; }, LoggableList{record},
                          [this](const ParseFailure& f) { failures.push_back(f); });
  }

  std::shared_ptr<ScriptedClient> client = std::make_shared<ScriptedClient>();
  std::shared_ptr<SaveQueue> queue = std::make_shared<SaveQueue>(client);
  int completed = 0;
  std::vector<ParseFailure> failures;
};

TEST_F(SaveQueueTest, EveryAnswerEndsInTheCompletionARetryOrTheFailureHookWithTheChangeKept) {
  using Reason = ParseFailure::Reason;
  enum class Then { Completes, Retries, Fails };
  struct Case {
    const char* name = "";
    bool create = false;
    const char* answer = "";
    Then then = Then::Completes;
    Reason reason = Reason::ErrorCode;
    int code = 0;
  };
  const Case cases[] = {
      {"stored update", false, R"([{"success":{"updatedAt":"2026-01-01T00:00:00.000Z"}}])",
       Then::Completes},
      {"stored create", true, R"([{"success":{"objectId":"New1","createdAt":"x"}}])",
       Then::Completes},
      {"object gone", false, R"([{"error":{"code":101,"error":"Object not found."}}])", Then::Fails,
       Reason::ErrorCode, 101},
      {"entry refused", false, R"([{"error":{"code":111,"error":"invalid type"}}])", Then::Fails,
       Reason::ErrorCode, 111},
      {"entry error without code", false, R"([{"error":"bad"}])", Then::Fails},
      {"internal error in place of the list", false, R"({"code":1})", Then::Retries,
       Reason::Overloaded, 1},
      {"forbidden in place of the list", false, R"({"code":119})", Then::Fails, Reason::ErrorCode,
       119},
      {"empty list", false, "[]", Then::Fails, Reason::UnexpectedAnswer},
      {"not an entry", false, "[42]", Then::Fails, Reason::UnexpectedAnswer},
      {"create without object id", true, R"([{"success":{}}])", Then::Fails,
       Reason::UnexpectedAnswer},
      {"update without updatedAt", false, R"([{"success":{}}])", Then::Fails,
       Reason::UnexpectedAnswer},
      {"neither success nor error", false, R"([{"ok":true}])", Then::Fails,
       Reason::UnexpectedAnswer},
      {"entry overloaded", false, R"([{"error":{"code":155,"error":"Request limit exceeded."}}])",
       Then::Retries, Reason::Overloaded, 155},
      {"entry internal error", true, R"([{"error":{"code":1,"error":"Internal server error."}}])",
       Then::Retries, Reason::Overloaded, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    client = std::make_shared<ScriptedClient>();
    queue = std::make_shared<SaveQueue>(client);
    completed = 0;
    failures.clear();
    auto me = FacebookMe::makeFirstRun(c.create ? "" : "Stored1");
    me->setCoin(4321);
    const nlohmann::json change = me->toObj();

    save(me);
    ASSERT_EQ(client->sent.size(), 1u);
    client->answer(c.answer);
    switch (c.then) {
      case Then::Completes:
        EXPECT_EQ(completed, 1);
        EXPECT_TRUE(failures.empty());
        if (c.create) {
          EXPECT_EQ(me->id(), "New1");
        }
        break;
      case Then::Retries:
        EXPECT_EQ(completed, 0);
        EXPECT_TRUE(failures.empty());
        EXPECT_EQ(client->sent.size(), 1u) << "not at once";
        advance(0.5);
        ASSERT_EQ(client->sent.size(), 2u) << "sent again after the back-off";
        EXPECT_EQ(client->op(1), client->op(0)) << "the same operation, the same object id";
        EXPECT_EQ(queue->stateOf(me), SaveState::Sending);
        client->answer(c.create ? R"([{"success":{"objectId":"New1"}}])"
                                : R"([{"success":{"updatedAt":"x"}}])");
        EXPECT_EQ(completed, 1);
        break;
      case Then::Fails:
        EXPECT_EQ(completed, 0);
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].reason, c.reason);
        EXPECT_EQ(failures[0].code, c.code);
        EXPECT_TRUE(failures[0].retry);
        advance(60);
        EXPECT_EQ(client->sent.size(), 1u) << "no retry of its own";
        EXPECT_EQ(me->id(), c.create ? "" : "Stored1");
        EXPECT_EQ(me->toObj(), change) << "the record keeps its change";
        break;
    }
    EXPECT_EQ(queue->stateOf(me), SaveState::Idle);
    EXPECT_TRUE(client->unhandled.empty()) << "the hand-in's own handler was told";
  }
}

TEST_F(SaveQueueTest, RetriesAreBoundedThenTheSaveFails) {
  auto me = FacebookMe::makeFirstRun("Stored1");
  save(me);
  const double delays[] = {0.5, 1, 2, 4, 8, 8};
  for (double d : delays) {
    client->answer(R"([{"error":{"code":155}}])");
    advance(d - 0.001);
    ASSERT_EQ(client->unanswered(), 0u) << d;
    advance(0.001);
    ASSERT_EQ(client->unanswered(), 1u) << d;
  }
  client->answer(R"([{"error":{"code":155}}])");
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].reason, ParseFailure::Reason::Overloaded);
  EXPECT_EQ(failures[0].tries, 7);
  EXPECT_EQ(completed, 0);
  advance(60);
  EXPECT_EQ(client->sent.size(), 7u);
  EXPECT_EQ(queue->stateOf(me), SaveState::Idle);
}

TEST_F(SaveQueueTest, ACreateKeepsItsObjectIdUntilStoredAndARefusedRepeatUpdatesThatObject) {
  auto me = FacebookMe::makeFirstRun();
  save(me);
  const nlohmann::json first = client->op(0);
  EXPECT_EQ(first["method"], "POST");
  const std::string proposed = first["body"]["objectId"];
  EXPECT_EQ(proposed.size(), 10u);

  // The answer is lost: the save fails, and the next save proposes the same id.
  client->fail({ParseFailure::Reason::TimedOut, 0, 0, "no answer in time", "/1/batch/", 1, {}});
  ASSERT_EQ(failures.size(), 1u);
  me->setCoin(77);
  save(me);
  EXPECT_EQ(client->op(1)["body"]["objectId"], proposed);

  // The first create had been stored: the repeat is refused as a duplicate, and the record is
  // updated under the id at once.
  client->answer(
      R"([{"error":{"code":137,"error":"A duplicate value for a field with unique values was provided"}}])");
  EXPECT_EQ(me->id(), proposed);
  EXPECT_EQ(completed, 0) << "the change of the repeat is not stored yet";
  ASSERT_EQ(client->sent.size(), 3u);
  EXPECT_EQ(client->op(2)["method"], "PUT");
  EXPECT_EQ(client->op(2)["path"], "/1/classes/FacebookMe/" + proposed);
  EXPECT_EQ(client->op(2)["body"]["private_data"]["itemLogs"][2]["qty"], 77);
  client->answer(R"([{"success":{"updatedAt":"x"}}])");
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(failures.size(), 1u);

  // Another record proposes another id.
  auto other = FacebookMe::makeFirstRun();
  save(other);
  EXPECT_NE(client->op(3)["body"]["objectId"], proposed);
}

TEST_F(SaveQueueTest, ABatchWithARefusedEntryFailsAndItsStoredEntriesKeepTheirIds) {
  auto a = FacebookMe::makeFirstRun();
  auto b = FacebookMe::makeFirstRun();
  queue->applyLoggables([this] { ++completed; }, LoggableList{a, b},
                        [this](const ParseFailure& f) { failures.push_back(f); });
  client->answer(R"([{"success":{"objectId":"A1"}},{"error":{"code":142,"error":"refused"}}])");
  EXPECT_EQ(a->id(), "A1");
  EXPECT_EQ(b->id(), "");
  EXPECT_EQ(completed, 0);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].code, 142);
  EXPECT_NE(failures[0].message.find("/1/classes/FacebookMe"), std::string::npos);

  // The retry action saves what was not stored, and the completion runs once it is.
  failures[0].retry();
  ASSERT_EQ(client->sent.size(), 2u);
  ASSERT_EQ(client->sent[1].requests.size(), 1u);
  EXPECT_EQ(client->op(1)["method"], "POST");
  client->answer(R"([{"success":{"objectId":"B1"}}])");
  EXPECT_EQ(b->id(), "B1");
  EXPECT_EQ(completed, 1);
}

TEST_F(SaveQueueTest, ASaveWithoutHandlerTellsTheClientsHook) {
  auto me = FacebookMe::makeFirstRun("Stored1");
  queue->applyLoggables(nullptr, LoggableList{me});
  EXPECT_TRUE(queue->isGathered(me));
  advance(1);
  client->answer("[]");
  ASSERT_EQ(client->unhandled.size(), 1u);
  EXPECT_EQ(client->unhandled[0].reason, ParseFailure::Reason::UnexpectedAnswer);
}

TEST_F(SaveQueueTest, AQueueWhoseClientIsGoneFailsItsSavesAndAGoneQueueCallsNothing) {
  auto me = FacebookMe::makeFirstRun("Stored1");
  save(me);
  client->answer(R"([{"error":{"code":155}}])");
  ScriptedClient::Sent pending = client->sent.back();
  queue.reset();
  advance(60);
  EXPECT_EQ(client->sent.size(), 1u) << "the back-off ended with the queue";

  queue = std::make_shared<SaveQueue>(client);
  save(me);
  ScriptedClient::Sent inFlight = client->sent.back();
  queue.reset();
  inFlight.answered(nlohmann::json::parse(R"([{"success":{"updatedAt":"x"}}])"));
  EXPECT_EQ(completed, 0) << "an answer after the queue is gone does nothing";

  queue = std::make_shared<SaveQueue>(client);
  client.reset();
  save(me);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].reason, ParseFailure::Reason::Unreachable);
  EXPECT_EQ(queue->stateOf(me), SaveState::Idle);
}

}  // namespace
}  // namespace pairora::testing
