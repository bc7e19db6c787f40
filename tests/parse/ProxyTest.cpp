// Saves through a local proxy in front of the real backend that holds answers past the time-out,
// cuts connections after the backend has served them, and swaps answers for unusable ones. Each
// save ends in its completion or its failure handler, never silently, and the player ends with
// exactly one stored record holding the latest change.
#include "game/data/GameInfo.h"
#include "game/log/FacebookMe.h"
#include "game/parse/ParseCodes.h"
#include "game/parse/ParseIds.h"
#include "tests/parse/LoopbackProxy.h"
#include "tests/parse/ParseStack.h"

namespace pairora::testing {
namespace {

class ThroughProxy : public ParseStackTest {
 protected:
  void SetUp() override {
    ParseStackTest::SetUp();
    if (IsSkipped()) return;
    GameInfo::make();
    proxy = std::make_unique<LoopbackProxy>(stack.url);
    makeClient(proxy->endpoint());
    direct = std::make_unique<ParseManager>(stack.url, stack.appId, stack.restKey);
    ASSERT_FALSE(signInAs("guest", direct.get()).empty());
  }
  void TearDown() override {
    direct.reset();
    ParseStackTest::TearDown();
    proxy.reset();
  }

  // A player of their own, signed in past the proxy, so the proxy serves only the saves.
  std::shared_ptr<FacebookMe> newPlayer() {
    auto me = FacebookMe::makeFirstRun();
    me->set_user_id(uniqueTag("proxy"));
    parse().setSessionToken(signInAs(me->user_id(), direct.get()));
    return me;
  }
  void save(const std::shared_ptr<FacebookMe>& me) {
    parse().applyLoggables([this] { ++completed; }, LoggableList{me},
                           [this](const ParseFailure& f) { own.push_back(f); });
  }
  // The player's records as the backend holds them, read past the proxy.
  nlohmann::json storedRecords(const std::string& userId) {
    auto got = answerOf([&](auto done) {
      direct->findAll(done, FacebookMe::CLASS_NAME, ParseManager::none(), {{"user_id", userId}});
    });
    EXPECT_TRUE(got.has_value());
    return got.value_or(nlohmann::json::array());
  }
  // Waits until the backend has served n requests through the proxy and the client has read
  // every answer it is going to get.
  bool served(int n) {
    return waitFor([&] { return proxy->served() >= n; }) &&
           waitFor([] { return eng::http().inFlight() == 0; }, 5);
  }
  void expectOneRecordWithTheLatestChange(const std::shared_ptr<FacebookMe>& me) {
    const nlohmann::json records = storedRecords(me->user_id());
    ASSERT_EQ(records.size(), 1u) << records.dump();
    EXPECT_EQ(records[0]["objectId"], me->id());
    EXPECT_EQ(records[0]["private_data"]["itemLogs"][2]["qty"], me->coin());
  }

  std::unique_ptr<LoopbackProxy> proxy;
  std::unique_ptr<ParseManager> direct;
  int completed = 0;
  std::vector<ParseFailure> own;
};

using Fate = LoopbackProxy::Fate;

TEST_F(ThroughProxy, ACreateAnsweredAfterTheTimeOutIsStoredOnce) {
  for (const bool byRetryAction : {true, false}) {
    SCOPED_TRACE(byRetryAction ? "the retry action" : "the next save");
    completed = 0;
    own.clear();
    auto me = newPlayer();
    me->setCoin(100);
    proxy->plan({{Fate::Hold, {}, {}, {}}, {Fate::Hold, {}, {}, {}}});
    const int before = proxy->served();
    save(me);
    ASSERT_TRUE(waitFor([&] { return proxy->served() == before + 1; }));
    advance(5);
    ASSERT_TRUE(waitFor([&] { return proxy->served() == before + 2; })) << "its retry";
    advance(5);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].reason, ParseFailure::Reason::TimedOut);
    EXPECT_EQ(me->id(), "") << "no answer, no id";

    me->setCoin(200);
    if (byRetryAction)
      own[0].retry();
    else
      save(me);
    ASSERT_TRUE(waitFor([&] { return completed == 1; }));
    EXPECT_EQ(own.size(), 1u);
    expectOneRecordWithTheLatestChange(me);
  }
}

TEST_F(ThroughProxy, ACutConnectionIsSentAgainWithTheSameRequestIdAndStoresOnce) {
  auto me = newPlayer();
  me->setCoin(300);
  proxy->plan({{Fate::Cut, {}, {}, {}}});
  save(me);
  ASSERT_TRUE(served(1));
  EXPECT_EQ(completed, 0);
  advance(0.5);  // the back-off
  ASSERT_TRUE(waitFor([&] { return completed == 1; }));
  EXPECT_TRUE(own.empty());
  expectOneRecordWithTheLatestChange(me);

  const auto heads = proxy->heads();
  ASSERT_GE(heads.size(), 3u) << "the cut create, its repeat, the update of the object it made";
  const std::string first = headerValue(heads[0], "X-Parse-Request-Id");
  EXPECT_EQ(first.size(), 36u);
  EXPECT_EQ(headerValue(heads[1], "X-Parse-Request-Id"), first) << "a retry";
  EXPECT_NE(headerValue(heads[2], "X-Parse-Request-Id"), first) << "a new request";
}

TEST_F(ThroughProxy, UnusableAnswersToAStoredCreateFailTheSaveAndTheNextSaveStoresOnce) {
  const char* answers[] = {
      R"([{"error":{"code":101,"error":"Object not found."}}])",
      R"({"code":119,"error":"This user is not allowed to access this class."})",
      "[]",
      "[42]",
      R"([{"success":{}}])",
  };
  for (const char* answer : answers) {
    SCOPED_TRACE(answer);
    completed = 0;
    own.clear();
    auto me = newPlayer();
    me->setCoin(400);
    proxy->plan({{Fate::Replace, answer, {}, {}}});
    save(me);
    ASSERT_TRUE(waitFor([&] { return !own.empty(); }));
    EXPECT_EQ(completed, 0) << "not reported as saved";
    EXPECT_EQ(me->id(), "");
    EXPECT_EQ(parse().saveQueue()->stateOf(me), SaveState::Idle);

    me->setCoin(500);
    save(me);
    ASSERT_TRUE(waitFor([&] { return completed == 1; }));
    EXPECT_EQ(own.size(), 1u);
    expectOneRecordWithTheLatestChange(me);
  }
}

TEST_F(ThroughProxy, AnInternalErrorInPlaceOfTheAnswerIsRetriedAndStoresOnce) {
  auto me = newPlayer();
  me->setCoin(600);
  proxy->plan({{Fate::Replace, R"({"code":1,"error":"Internal server error."})", {}, {}}});
  save(me);
  ASSERT_TRUE(served(1));
  EXPECT_EQ(completed, 0);
  advance(0.5);
  ASSERT_TRUE(waitFor([&] { return completed == 1; }));
  EXPECT_TRUE(own.empty());
  expectOneRecordWithTheLatestChange(me);
}

TEST_F(ThroughProxy, AWriteRepeatedWithItsRequestIdIsDoneOnce) {
  // The backend's own deduplication of the class routes, as a direct client would meet it.
  const std::string userId = uniqueTag("request-id");
  const std::string session = signInAs(userId, direct.get());
  std::vector<int> statuses;
  std::vector<nlohmann::json> bodies;
  eng::HttpRequest post;
  post.method = "POST";
  post.url = stack.url + "/1/classes/FacebookMe";
  post.headers = {{"X-Parse-Application-Id", stack.appId, true},
                  {"X-Parse-REST-API-Key", stack.restKey, true},
                  {"X-Parse-Session-Token", session, true},
                  {"Content-Type", "application/json"},
                  {"X-Parse-Request-Id", ParseIds::newRequestId()}};
  post.body = nlohmann::json{{"objectId", ParseIds::newObjectId()}, {"user_id", userId}}.dump();
  for (int i = 0; i < 2; ++i) {
    bool done = false;
    auto c = eng::http().request(post, [&](const eng::HttpResponse& r) {
      statuses.push_back(r.status);
      bodies.push_back(nlohmann::json::parse(r.body, nullptr, false));
      done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done; }));
  }
  EXPECT_EQ(statuses[0], 201);
  EXPECT_EQ(bodies[1].value("code", 0), ParseCodes::DUPLICATE_REQUEST);
  EXPECT_EQ(storedRecords(userId).size(), 1u);
}

}  // namespace
}  // namespace pairora::testing
