// What the client does when the backend fails: bounded retries with back-off, time-outs, answers
// it cannot use, and the failure hook; the record keeps its changes and its next save sends it
// whole. A small local server of the test plays the failing backend; the timers run on the
// virtual scheduler.
#include "game/log/FacebookMe.h"
#include "tests/parse/FakeBackend.h"
#include "tests/parse/HttpText.h"
#include "tests/parse/ParseStack.h"

namespace pairora::testing {
namespace {

class FailingBackend : public ::testing::Test {
 protected:
  void SetUp() override { connect(fake.endpoint()); }
  void TearDown() override { ParseManager::destroy(); }

  void connect(const std::string& endpoint) {
    ParseManager::destroy();
    ParseManager::make(endpoint, "testApplicationId", "testRestKey", "",
                       [this](const ParseFailure& f) { failures.push_back(f); });
  }
  ParseManager& parse() { return *ParseManager::current(); }
  static bool waitFor(const std::function<bool()>& done, double seconds = 20) {
    return eng::http().pollUntil(done, seconds);
  }
  static void advance(double seconds) { eng::timers().advance(seconds); }
  // Waits until the fake has seen n requests and the client has read every answer.
  bool answered(int n) {
    return waitFor([&] { return fake.requests() == n && eng::http().inFlight() == 0; });
  }

  FakeBackend fake;
  std::vector<ParseFailure> failures;
};

TEST_F(FailingBackend,
       InternalErrorsAreRetriedWithBackOffThenTheSaveFailsAndTheRecordKeepsItsChanges) {
  fake.answer(500, R"({"code":1,"message":"Internal server error."})");
  auto me = FacebookMe::makeFirstRun();
  me->setCoin(4321);
  bool completed = false;
  parse().applyLoggables([&] { completed = true; }, LoggableList{me});
  ASSERT_TRUE(answered(1));

  const double delays[] = {0.5, 1, 2, 4, 8, 8};
  int sent = 1;
  for (double d : delays) {
    advance(d - 0.001);
    ASSERT_EQ(eng::http().inFlight(), 0u) << "no try before " << d << " s";
    advance(0.001);
    ASSERT_EQ(eng::http().inFlight(), 1u) << "a try after " << d << " s";
    ASSERT_TRUE(answered(++sent));
  }
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].reason, ParseFailure::Reason::Overloaded);
  EXPECT_EQ(failures[0].code, 1);
  EXPECT_EQ(failures[0].tries, 7);
  EXPECT_EQ(failures[0].path, "/1/batch/");
  advance(60);
  EXPECT_EQ(eng::http().inFlight(), 0u) << "bounded";
  EXPECT_EQ(fake.requests(), 7);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(parse().saveQueue()->executingLoggables().empty())
      << "later saves are not held up behind it";

  // Nothing is lost: the next save sends the whole record.
  EXPECT_EQ(me->coin(), 4321);
  fake.answer(200, R"([{"success":{"objectId":"NewId123"}}])");
  parse().applyLoggables([&] { completed = true; }, LoggableList{me});
  ASSERT_TRUE(waitFor([&] { return completed; }));
  EXPECT_EQ(me->id(), "NewId123");
  const std::string request = fake.lastRequest();
  EXPECT_NE(request.find("\"qty\":4321"), std::string::npos);
  EXPECT_NE(request.find("\"private_data\""), std::string::npos);
  EXPECT_NE(request.find("\"messages\""), std::string::npos);
}

TEST_F(FailingBackend, RequestLimitIsRetriedAndTheCompletionGetsTheLaterAnswer) {
  fake.answer(429, R"({"code":155,"error":"Request limit exceeded."})");
  nlohmann::json got;
  parse().findByID([&](const nlohmann::json& a) { got = a; }, "FacebookMe", "abc");
  ASSERT_TRUE(answered(1));
  EXPECT_TRUE(got.is_null());
  fake.answer(200, R"({"objectId":"abc","heart":3})");
  advance(0.5);
  ASSERT_TRUE(answered(2));
  EXPECT_EQ(got, (nlohmann::json{{"objectId", "abc"}, {"heart", 3}}));
  EXPECT_TRUE(failures.empty());
}

TEST_F(FailingBackend, AStoppedServerFailsAfterTheBoundedTries) {
  connect("http://127.0.0.1:" + std::to_string(closedPort()));
  bool completed = false;
  parse().callCloudFunc([&](const nlohmann::json&) { completed = true; }, "getTime");
  // Small steps: each try's refusal is read before the clock moves on (a try still on its way
  // when the clock passed its time-out would time out instead).
  for (int i = 0; i < 200 && failures.empty(); ++i) {
    ASSERT_TRUE(waitFor([] { return eng::http().inFlight() == 0; }));
    advance(0.5);
  }
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].reason, ParseFailure::Reason::Unreachable);
  EXPECT_EQ(failures[0].tries, 7);
  EXPECT_EQ(failures[0].path, "/1/functions/getTime");
  EXPECT_FALSE(completed);
}

TEST_F(FailingBackend,
       NoAnswerWithinFiveTicksSendsItOnceMoreThenFailsAndTheRetryActionSendsItAgain) {
  fake.hold();
  nlohmann::json got;
  parse().findByID([&](const nlohmann::json& a) { got = a; }, "FacebookMe", "xyz");
  ASSERT_TRUE(waitFor([&] { return fake.requests() == 1; }));
  advance(4.999);
  EXPECT_EQ(fake.requests(), 1);
  advance(0.001);
  ASSERT_TRUE(waitFor([&] { return fake.requests() == 2; })) << "sent again at once";
  EXPECT_TRUE(failures.empty());
  advance(4.999);
  EXPECT_TRUE(failures.empty());
  advance(0.001);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].reason, ParseFailure::Reason::TimedOut);
  EXPECT_EQ(failures[0].tries, 2);
  EXPECT_EQ(eng::http().inFlight(), 0u) << "the abandoned transfer is cancelled";

  fake.answer(200, R"({"objectId":"xyz"})");
  ASSERT_TRUE(failures[0].retry);
  failures[0].retry();
  ASSERT_TRUE(waitFor([&] { return !got.is_null(); }));
  EXPECT_EQ(got["objectId"], "xyz");
}

TEST_F(FailingBackend, ARequestKeepsItsRequestIdThroughEveryRetryAndANewRequestGetsANewOne) {
  auto requestIds = [&] {
    std::vector<std::string> ids;
    for (const auto& r : fake.requestLog()) ids.push_back(headerValue(r, "X-Parse-Request-Id"));
    return ids;
  };
  // A back-off retry, a retry after a time-out, then the failure's retry action.
  fake.answer(500, R"({"code":1,"error":"Internal server error."})");
  nlohmann::json got;
  parse().findByID([&](const nlohmann::json& a) { got = a; }, "FacebookMe", "abc");
  ASSERT_TRUE(answered(1));
  fake.hold();
  advance(0.5);
  ASSERT_TRUE(waitFor([&] { return fake.requests() == 2; }));
  advance(5);
  ASSERT_TRUE(waitFor([&] { return fake.requests() == 3; }));
  advance(5);
  ASSERT_EQ(failures.size(), 1u);
  fake.answer(200, R"({"objectId":"abc"})");
  failures[0].retry();
  ASSERT_TRUE(waitFor([&] { return !got.is_null(); }));
  // A new request.
  parse().findByID([](const nlohmann::json&) {}, "FacebookMe", "abc");
  ASSERT_TRUE(answered(5));

  const auto ids = requestIds();
  ASSERT_EQ(ids.size(), 5u);
  EXPECT_EQ(ids[0].size(), 36u);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(ids[i], ids[0]) << i;
  EXPECT_NE(ids[4], ids[0]);
  EXPECT_EQ(ids[4].size(), 36u);
}

TEST_F(FailingBackend, AFailedBatchReleasesWhatWaitedBehindItAndItsRetryRunsEveryCompletion) {
  fake.hold();
  auto me = FacebookMe::makeFirstRun();
  std::vector<std::string> order;
  parse().applyLoggables([&] { order.push_back("first"); }, LoggableList{me});
  me->setRuby(99);
  parse().applyLoggables([&] { order.push_back("second"); }, LoggableList{me});
  ASSERT_TRUE(waitFor([&] { return fake.requests() == 1; }));
  advance(15);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_TRUE(parse().saveQueue()->executingLoggables().empty());
  EXPECT_TRUE(parse().saveQueue()->pendingLoggables().empty());
  EXPECT_EQ(parse().saveQueue()->waitingCompletionCount(), 0u);

  fake.answer(200, R"([{"success":{"objectId":"Z1"}}])");
  failures[0].retry();
  ASSERT_TRUE(waitFor([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(me->id(), "Z1");
  EXPECT_NE(fake.lastRequest().find("\"qty\":99"), std::string::npos);
}

TEST_F(FailingBackend, AnswersThatCannotBeUsedReachTheFailureHook) {
  struct Case {
    const char* name;
    int status;
    const char* body;
    bool batch;
    ParseFailure::Reason reason;
    int code;
  };
  const Case cases[] = {
      {"not JSON", 502, "<html>Bad gateway</html>", false, ParseFailure::Reason::NotJson, 0},
      {"empty body", 200, "", false, ParseFailure::Reason::NotJson, 0},
      {"another error code", 400, R"({"code":137,"error":"duplicate value"})", false,
       ParseFailure::Reason::ErrorCode, 137},
      {"batch answer not a list", 200, R"({"ok":true})", true,
       ParseFailure::Reason::UnexpectedAnswer, 0},
      {"batch refused", 400, R"({"code":107,"error":"cannot route batch path"})", true,
       ParseFailure::Reason::ErrorCode, 107},
  };
  for (const auto& c : cases) {
    failures.clear();
    fake.answer(c.status, c.body);
    const int before = fake.requests();
    bool completed = false;
    if (c.batch) {
      auto me = FacebookMe::makeFirstRun();
      parse().applyLoggables([&] { completed = true; }, LoggableList{me});
    } else {
      parse().find([&](const nlohmann::json&) { completed = true; }, "FacebookMe");
    }
    ASSERT_TRUE(answered(before + 1)) << c.name;
    ASSERT_EQ(failures.size(), 1u) << c.name;
    EXPECT_EQ(failures[0].reason, c.reason) << c.name;
    EXPECT_EQ(failures[0].code, c.code) << c.name;
    EXPECT_EQ(failures[0].status, c.status) << c.name;
    EXPECT_FALSE(completed) << c.name;
    EXPECT_TRUE(parse().saveQueue()->executingLoggables().empty()) << c.name;
  }
}

TEST_F(FailingBackend, AGameResultThatCannotBeSavedTellsItsOwnHandlerOnly) {
  fake.answer(200, "not json");
  auto me = FacebookMe::makeFirstRun();
  me->setSaveQueue(parse().saveQueue());
  me->earnedXp = 1500;
  me->earnedCoin = 20;
  std::optional<ParseFailure> own;
  bool completed = false;
  me->updateGameResult([&] { completed = true; }, [&](const ParseFailure& f) { own = f; });
  ASSERT_TRUE(waitFor([&] { return own.has_value(); }));
  EXPECT_FALSE(completed);
  EXPECT_TRUE(failures.empty())
      << "the manager's hook is for requests without a handler of their own";
  EXPECT_EQ(me->exp(), 1500) << "kept in memory";
  EXPECT_EQ(me->coin(), 20);
  EXPECT_EQ(me->earnedXp, 0) << "not applied again by a second attempt";
}

}  // namespace
}  // namespace pairora::testing
