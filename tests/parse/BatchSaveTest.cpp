// The save queue against the real backend: create then update, the stored form, the debounce,
// the deferral of a record in flight, and the player record's own saves.
#include <optional>
#include <set>

#include "engine/net/HttpClient.h"
#include "game/data/GameInfo.h"
#include "game/log/FacebookMe.h"
#include "tests/parse/ParseStack.h"

namespace pairora::testing {
namespace {

class BatchSave : public ParseStackTest {
 protected:
  void SetUp() override {
    ParseStackTest::SetUp();
    GameInfo::make();
    me = FacebookMe::makeFirstRun();
    me->set_user_id(uniqueTag("player"));
    me->set_nickname("홍길동 Hong");
    me->setSaveQueue(parse().saveQueue());
    // The player of the record is the one signed in.
    ASSERT_FALSE(signInAs(me->user_id()).empty());
  }
  void TearDown() override { ParseStackTest::TearDown(); }

  nlohmann::json stored(const std::string& id) {
    const auto o = answerOf([&](auto done) { parse().findByID(done, FacebookMe::CLASS_NAME, id); });
    EXPECT_TRUE(o.has_value());
    return o.value_or(nullptr);
  }

  void saveAndWait() {
    bool done = false;
    parse().applyLoggables([&] { done = true; }, LoggableList{me});
    ASSERT_TRUE(waitFor([&] { return done; }));
  }

  std::shared_ptr<FacebookMe> me;
};

TEST_F(BatchSave, CreateWritesTheIdBackThenUpdatesTheSameObject) {
  saveAndWait();
  ASSERT_FALSE(me->id().empty());
  auto first = sentRequests();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["url"], stack.url + "/1/batch/");
  auto body = nlohmann::json::parse(first[0]["body"].get<std::string>());
  EXPECT_EQ(body["where"], "{}");
  ASSERT_EQ(body["requests"].size(), 1u);
  EXPECT_EQ(body["requests"][0]["method"], "POST");
  EXPECT_EQ(body["requests"][0]["path"], "/1/classes/FacebookMe");

  const std::string id = me->id();
  me->setCoin(1234);
  saveAndWait();
  EXPECT_EQ(me->id(), id);
  auto second = sentRequests();
  ASSERT_EQ(second.size(), 1u);
  body = nlohmann::json::parse(second[0]["body"].get<std::string>());
  EXPECT_EQ(body["requests"][0]["method"], "PUT");
  EXPECT_EQ(body["requests"][0]["path"], "/1/classes/FacebookMe/" + id);

  // Exactly the stored members, plus the backend's own bookkeeping (Parse Server names the class
  // in objects that pass its find trigger; the owner and the ACL, which its owner reads).
  nlohmann::json o = stored(id);
  std::set<std::string> keys;
  for (auto& [k, v] : o.items()) keys.insert(k);
  EXPECT_EQ(keys, (std::set<std::string>{"objectId",
                                         "createdAt",
                                         "updatedAt",
                                         "user_id",
                                         "nickname",
                                         "message_blocked",
                                         "exp",
                                         "heart",
                                         "heart_regen_starts_at",
                                         "best_score",
                                         "season_score",
                                         "private_data",
                                         "public_data",
                                         "messages",
                                         "season",
                                         "last_season_score",
                                         "hearts_received",
                                         "className",
                                         "owner",
                                         "ACL"}));
  // The backend keeps the season of the scores by its own clock.
  EXPECT_GT(o["season"].get<int>(), 2800);

  // Read back, the record is identical (the season it now knows aside).
  auto loaded = FacebookMe::make(id);
  loaded->set_user_id(me->user_id());
  loaded->set_nickname(me->nickname());
  loaded->init(o);
  EXPECT_EQ(loaded->season(), o["season"].get<int>());
  nlohmann::json read = loaded->toObj(), held = me->toObj();
  read.erase("season");
  held.erase("season");
  EXPECT_EQ(read, held);
  EXPECT_EQ(loaded->coin(), 1234);
  EXPECT_TRUE(failures.empty());
}

TEST_F(BatchSave, SavesWithoutCompletionWithinOneSecondGoOutAsOneBatchASecondAfterTheLast) {
  parse().applyLoggables(nullptr, LoggableList{me});
  advance(0.6);
  me->setCoin(10);
  parse().applyLoggables(nullptr, LoggableList{me});
  advance(0.6);
  me->setCoin(20);
  parse().applyLoggables(nullptr, LoggableList{me});
  EXPECT_EQ(parse().saveQueue()->loggables().size(), 1u) << "held once";
  advance(0.999);
  settle();
  EXPECT_TRUE(sentRequests().empty());
  advance(0.001);
  auto sent = sentRequests();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_TRUE(waitFor(
      [&] { return !me->id().empty() && parse().saveQueue()->executingLoggables().empty(); }));
  EXPECT_EQ(stored(me->id())["private_data"]["itemLogs"][2]["qty"], 20);
  sentRequests();
  advance(5);
  settle();
  EXPECT_TRUE(sentRequests().empty()) << "nothing more goes out";
}

TEST_F(BatchSave, ARecordInFlightIsDeferredAndBothCompletionsRunInOrder) {
  std::vector<std::string> order;
  parse().applyLoggables([&] { order.push_back("first"); }, LoggableList{me});
  me->setCoin(777);
  parse().applyLoggables([&] { order.push_back("second"); }, LoggableList{me});
  EXPECT_EQ(sentRequests().size(), 1u) << "no second request at once";
  EXPECT_EQ(parse().saveQueue()->pendingLoggables().size(), 1u);
  EXPECT_EQ(parse().saveQueue()->waitingCompletionCount(), 1u);

  ASSERT_TRUE(waitFor([&] { return !me->id().empty(); }));
  EXPECT_TRUE(order.empty()) << "the first completion waits for the deferred save";
  auto second = sentRequests();
  ASSERT_EQ(second.size(), 1u) << "the deferred save went out after the first answer";
  auto body = nlohmann::json::parse(second[0]["body"].get<std::string>());
  EXPECT_EQ(body["requests"][0]["method"], "PUT") << "never created twice";

  ASSERT_TRUE(waitFor([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(stored(me->id())["private_data"]["itemLogs"][2]["qty"], 777);
  EXPECT_TRUE(parse().saveQueue()->executingLoggables().empty());
  EXPECT_TRUE(parse().saveQueue()->pendingLoggables().empty());
}

TEST_F(BatchSave, TheBatchCallIsBackInThePoolBeforeTheCompletionRuns) {
  std::size_t poolInCompletion = 99;
  EXPECT_EQ(parse().poolSize(), 1u);
  parse().applyLoggables([&] { poolInCompletion = parse().poolSize(); }, LoggableList{me});
  EXPECT_EQ(parse().poolSize(), 0u);
  ASSERT_TRUE(waitFor([&] { return poolInCompletion != 99; }));
  EXPECT_EQ(poolInCompletion, 1u);
}

TEST_F(BatchSave, UpgradeSavesThenRefreshesTheGaugesThenCompletes) {
  std::vector<std::string> order;
  me->setHooks({.refreshGages = [&] { order.push_back("gauges"); }, .openLevelUpWindow = nullptr});
  me->setCoin(5000);
  EXPECT_TRUE(me->upgrade([&] { order.push_back("completion"); }, "hintLv", 1000));
  EXPECT_EQ(me->hintLv(), 2);
  EXPECT_EQ(me->coin(), 4000);
  ASSERT_TRUE(waitFor([&] { return order.size() == 2; }));
  EXPECT_EQ(order, (std::vector<std::string>{"gauges", "completion"}));
  nlohmann::json o = stored(me->id());
  EXPECT_EQ(o["private_data"]["hintLv"], 2);
  EXPECT_EQ(o["private_data"]["itemLogs"][2], (nlohmann::json{{"itemID", 1}, {"qty", 4000}}));
}

TEST_F(BatchSave, GiftsFiledOnTheBackendMeanwhileSurviveTheNextSave) {
  saveAndWait();
  // Another player's gift lands on the stored record, through the gift function: that player
  // signs in on this client for a moment.
  const std::string mine = parse().sessionToken();
  auto sender = FacebookMe::makeFirstRun();
  sender->set_user_id(uniqueTag("sender"));
  sender->setSaveQueue(parse().saveQueue());
  ASSERT_FALSE(signInAs(sender->user_id()).empty());
  bool senderStored = false;
  parse().applyLoggables([&] { senderStored = true; }, LoggableList{sender});
  ASSERT_TRUE(waitFor([&] { return senderStored; }));
  const auto sent = answerOf([&](auto done) {
    parse().callCloudFunc(done, "sendHeart",
                          {{"receiver", me->id()}, {"user_id", sender->user_id()}});
  });
  ASSERT_TRUE(sent.has_value());
  ASSERT_EQ((*sent)["result"]["sent"], true);
  parse().setSessionToken(mine);

  me->earnedScore = 1500;
  bool done = false;
  me->updateGameResult([&] { done = true; });
  ASSERT_TRUE(waitFor([&] { return done; }));
  EXPECT_EQ(stored(me->id())["messages"], (nlohmann::json{sender->user_id()}));

  // The inbox is the backend's: a list the client changed is not written back (gifts leave it
  // only through acceptHeart, which adds their hearts).
  me->messages.clear();
  saveAndWait();
  EXPECT_EQ(stored(me->id())["messages"], (nlohmann::json{sender->user_id()}));
}

TEST_F(BatchSave, AnUpdateTheBackendRefusesFailsTheSaveAndKeepsTheChange) {
  // The backend answers status 200 with an error entry: the object is not there.
  auto gone = FacebookMe::makeFirstRun("NoSuchId12");
  gone->setCoin(2024);
  std::optional<ParseFailure> failed;
  bool completed = false;
  parse().applyLoggables([&] { completed = true; }, LoggableList{gone},
                         [&](const ParseFailure& f) { failed = f; });
  ASSERT_TRUE(waitFor([&] { return failed.has_value(); }));
  EXPECT_FALSE(completed);
  EXPECT_EQ(failed->reason, ParseFailure::Reason::ErrorCode);
  EXPECT_EQ(failed->code, 101);
  EXPECT_EQ(failed->status, 200);
  EXPECT_EQ(gone->coin(), 2024);
  EXPECT_EQ(parse().saveQueue()->stateOf(gone), SaveState::Idle);
}

TEST_F(BatchSave, GameResultIsStored) {
  me->set_exp(900);
  me->earnedXp = 200;
  me->earnedCoin = 55;
  me->earnedScore = 3100;
  bool done = false;
  me->updateGameResult([&] { done = true; });
  ASSERT_TRUE(waitFor([&] { return done; }));
  EXPECT_TRUE(me->levelUpFlag());
  nlohmann::json o = stored(me->id());
  EXPECT_EQ(o["exp"], 1100);
  EXPECT_EQ(o["best_score"], 3100);
  EXPECT_EQ(o["season_score"], 3100);
  EXPECT_EQ(o["private_data"]["itemLogs"][2]["qty"], 55);
}

}  // namespace
}  // namespace pairora::testing
