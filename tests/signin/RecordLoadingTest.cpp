// The record loading of a sign-in, state by state, against a small local server of the test that
// answers each request from a script: a table of answer sequences and where each one ends (the
// record in play, the id the device keeps, the requests made, loaded or failed).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/bridge/RecordLoading.h"
#include "game/messenger/IMessengerExtension.h"
#include "game/social/Listeners.h"
#include "tests/parse/FakeBackend.h"
#include "tests/signin/SignInRig.h"

namespace pairora::testing {
namespace {

using Goal = RecordLoading::Goal;
using State = RecordLoading::State;

struct SilentMessenger : IMessengerExtension {
  Listeners<MessengerStatus> listeners;
  void call(const std::string&, const nlohmann::json&) override {}
  eng::Connection listen(std::function<void(const MessengerStatus&)> fn) override {
    return listeners.add(std::move(fn));
  }
};

const std::string kSignedIn = R"({"objectId":"User00001","sessionToken":"r:session1"})";
const std::string kOwner =
    R"("owner":{"__type":"Pointer","className":"_User","objectId":"User00001"})";
// A stored record of the network player "1001", owned, with 700 experience.
const std::string kNetworkRecord =
    R"({"objectId":"RecNet0001","user_id":"1001","exp":700,"heart":3,)" + kOwner + "}";
const std::string kGuestRecord =
    R"({"objectId":"RecDev0001","user_id":"guest","exp":40,)" + kOwner + "}";
std::string results(const std::string& object) { return R"({"results":[)" + object + "]}"; }
const std::string kNoResults = R"({"results":[]})";
const std::string kCreated =
    R"([{"success":{"objectId":"RecNew0001","createdAt":"2027-01-05T00:00:00.000Z"}}])";
const std::string kNotFound = R"({"code":101,"error":"Object not found."})";

struct Case {
  const char* name;
  Goal goal;
  const char* storedId;  // the device's record id before; null: none
  std::vector<std::pair<int, std::string>> answers;
  State ends;
  const char* recordId;               // the record in play afterwards (null: not checked)
  const char* keptId;                 // the device's record id afterwards (null: none)
  std::vector<std::string> requests;  // each request's line, by its start
};

const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"network: found with its owner",
       Goal::NetworkRecord,
       nullptr,
       {{200, kSignedIn}, {200, results(kNetworkRecord)}},
       State::Loaded,
       "RecNet0001",
       nullptr,
       {"POST /1/users", "GET /1/classes/FacebookMe?"}},
      {"network: found without owner, claimed, read again",
       Goal::NetworkRecord,
       nullptr,
       {{200, kSignedIn},
        {200, results(R"({"objectId":"RecNet0001","user_id":"1001"})")},
        {200, R"({"result":{"claimed":true}})"},
        {200, kNetworkRecord}},
       State::Loaded,
       "RecNet0001",
       nullptr,
       {"POST /1/users", "GET /1/classes/FacebookMe?", "POST /1/functions/claimRecord",
        "GET /1/classes/FacebookMe/RecNet0001"}},
      {"network: a claim refused fails",
       Goal::NetworkRecord,
       nullptr,
       {{200, kSignedIn},
        {200, results(R"({"objectId":"RecNet0001","user_id":"1001"})")},
        {400, R"({"code":4221,"error":"the record is another player's"})"}},
       State::Failed,
       nullptr,
       nullptr,
       {"POST /1/users", "GET /1/classes/FacebookMe?", "POST /1/functions/claimRecord"}},
      {"network: none, created, the oldest is the new one",
       Goal::NetworkRecord,
       nullptr,
       {{200, kSignedIn},
        {200, kNoResults},
        {200, kCreated},
        {200, results(R"({"objectId":"RecNew0001","user_id":"1001"})")}},
       State::Loaded,
       "RecNew0001",
       nullptr,
       {"POST /1/users", "GET /1/classes/FacebookMe?", "POST /1/batch/",
        "GET /1/classes/FacebookMe?"}},
      {"network: created, but an older one wins and the new one is given up",
       Goal::NetworkRecord,
       nullptr,
       {{200, kSignedIn},
        {200, kNoResults},
        {200, kCreated},
        {200, results(kNetworkRecord)},
        {200, R"([{"success":{"updatedAt":"2027-01-05T00:00:01.000Z"}}])"}},
       State::Loaded,
       "RecNet0001",
       nullptr,
       {"POST /1/users", "GET /1/classes/FacebookMe?", "POST /1/batch/",
        "GET /1/classes/FacebookMe?", "POST /1/batch/"}},
      {"network: a create refused for a record the player has finds it",
       Goal::NetworkRecord,
       nullptr,
       {{200, kSignedIn},
        {200, kNoResults},
        {200, R"([{"error":{"code":4222,"error":"this player has a record already"}}])"},
        {200, results(kNetworkRecord)}},
       State::Loaded,
       "RecNet0001",
       nullptr,
       {"POST /1/users", "GET /1/classes/FacebookMe?", "POST /1/batch/",
        "GET /1/classes/FacebookMe?"}},
      {"network: a query answer of the wrong form fails and creates nothing",
       Goal::NetworkRecord,
       nullptr,
       {{200, kSignedIn}, {200, R"({"results":[{"objectId":5}]})"}},
       State::Failed,
       nullptr,
       nullptr,
       {"POST /1/users", "GET /1/classes/FacebookMe?"}},
      {"network: results that are no list fail",
       Goal::NetworkRecord,
       nullptr,
       {{200, kSignedIn}, {200, R"({"results":"none"})"}},
       State::Failed,
       nullptr,
       nullptr,
       {"POST /1/users", "GET /1/classes/FacebookMe?"}},
      {"network: a record with a member of the wrong type is not played on",
       Goal::NetworkRecord,
       nullptr,
       {{200, kSignedIn},
        {200,
         results(R"({"objectId":"RecNet0001","user_id":"1001","exp":"many",)" + kOwner + "}")}},
       State::Failed,
       "",
       nullptr,
       {"POST /1/users", "GET /1/classes/FacebookMe?"}},
      {"network: a query the backend refuses fails",
       Goal::NetworkRecord,
       nullptr,
       {{200, kSignedIn}, {400, R"({"code":102,"error":"Invalid query."})"}},
       State::Failed,
       nullptr,
       nullptr,
       {"POST /1/users", "GET /1/classes/FacebookMe?"}},
      {"a sign-in without a session fails",
       Goal::NetworkRecord,
       nullptr,
       {{200, R"({"objectId":"User00001"})"}},
       State::Failed,
       nullptr,
       nullptr,
       {"POST /1/users"}},
      {"a sign-in whose session is a number fails",
       Goal::DeviceRecord,
       "RecDev0001",
       {{200, R"({"objectId":"User00001","sessionToken":5})"}},
       State::Failed,
       nullptr,
       "RecDev0001",
       {"POST /1/users"}},
      {"guest: the device's record, read",
       Goal::DeviceRecord,
       "RecDev0001",
       {{200, kSignedIn}, {200, kGuestRecord}},
       State::Loaded,
       "RecDev0001",
       "RecDev0001",
       {"POST /1/users", "GET /1/classes/FacebookMe/RecDev0001"}},
      {"guest: unreadable until claimed, then read",
       Goal::DeviceRecord,
       "RecDev0001",
       {{200, kSignedIn},
        {404, kNotFound},
        {200, R"({"result":{"claimed":true}})"},
        {200, kGuestRecord}},
       State::Loaded,
       "RecDev0001",
       "RecDev0001",
       {"POST /1/users", "GET /1/classes/FacebookMe/RecDev0001", "POST /1/functions/claimRecord",
        "GET /1/classes/FacebookMe/RecDev0001"}},
      {"guest: gone and not to be claimed: a record of its own",
       Goal::DeviceRecord,
       "RecDev0001",
       {{200, kSignedIn}, {404, kNotFound}, {404, kNotFound}, {200, kCreated}},
       State::Loaded,
       "RecNew0001",
       "RecNew0001",
       {"POST /1/users", "GET /1/classes/FacebookMe/RecDev0001", "POST /1/functions/claimRecord",
        "POST /1/batch/"}},
      {"guest: a network player's record on the device: a record of its own",
       Goal::DeviceRecord,
       "RecDev0001",
       {{200, kSignedIn},
        {200, R"({"objectId":"RecDev0001","user_id":"1001",)" + kOwner + "}"},
        {200, kCreated}},
       State::Loaded,
       "RecNew0001",
       "RecNew0001",
       {"POST /1/users", "GET /1/classes/FacebookMe/RecDev0001", "POST /1/batch/"}},
      {"guest: an answer of the wrong form fails and the device keeps its record",
       Goal::DeviceRecord,
       "RecDev0001",
       {{200, kSignedIn}, {200, R"({"objectId":"RecDev0001","user_id":7})"}},
       State::Failed,
       nullptr,
       "RecDev0001",
       {"POST /1/users", "GET /1/classes/FacebookMe/RecDev0001"}},
      {"guest: no record yet: one is made and kept",
       Goal::DeviceRecord,
       nullptr,
       {{200, kSignedIn}, {200, kCreated}},
       State::Loaded,
       "RecNew0001",
       "RecNew0001",
       {"POST /1/users", "POST /1/batch/"}},
      {"first start: created and kept",
       Goal::FirstRecord,
       nullptr,
       {{200, kSignedIn}, {200, kCreated}},
       State::Loaded,
       "RecNew0001",
       "RecNew0001",
       {"POST /1/users", "POST /1/batch/"}},
      {"first start: the lost answer's record is found",
       Goal::FirstRecord,
       nullptr,
       {{200, kSignedIn},
        {200, R"([{"error":{"code":4222,"error":"this player has a record already"}}])"},
        {200, results(kGuestRecord)}},
       State::Loaded,
       "RecDev0001",
       "RecDev0001",
       {"POST /1/users", "POST /1/batch/", "GET /1/classes/FacebookMe?"}},
      {"first start: refused and nothing found fails, nothing kept",
       Goal::FirstRecord,
       nullptr,
       {{200, kSignedIn},
        {200, R"([{"error":{"code":4222,"error":"this player has a record already"}}])"},
        {200, kNoResults}},
       State::Failed,
       nullptr,
       nullptr,
       {"POST /1/users", "POST /1/batch/", "GET /1/classes/FacebookMe?"}},
      {"a created record answered without an id fails",
       Goal::FirstRecord,
       nullptr,
       {{200, kSignedIn}, {200, R"([{"success":{"createdAt":"2027-01-05T00:00:00.000Z"}}])"}},
       State::Failed,
       nullptr,
       nullptr,
       {"POST /1/users", "POST /1/batch/"}},
  };
  return all;
}

class RecordLoadingTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RecordLoadingTest, EndsWhereItsAnswersLeadItLoadedOrFailedOnce) {
  const Case& c = cases()[GetParam()];
  SCOPED_TRACE(c.name);
  FakeBackend fake;
  fake.answer(500, R"({"code":141,"error":"not in the script"})");
  fake.script(c.answers);
  ParseManager::destroy();
  ParseManager& parse =
      ParseManager::make(fake.endpoint(), std::string(40, 'a'), std::string(40, 'b'));
  eng::LocalStore store("com.lumo.pairora", freshFolder("store"));
  if (c.storedId) store.set("id", c.storedId);
  store.set(DevSocialNetwork::SIGN_IN_KEY, "1001");
  PlayerAccount account(store);
  Device::Slot slot;
  DevSocialNetwork social(DevNetworkFile{{"1001", "Alice"}, {}, "token-1001"}, store);
  social.start();
  SilentMessenger messenger;
  ParseExtension bridge(&parse, account, slot, social, messenger);

  int loaded = 0, failed = 0;
  auto done = [&] { ++loaded; };
  auto fails = [&](const ParseFailure&) { ++failed; };
  switch (c.goal) {
    case Goal::NetworkRecord:
      bridge.signInWithNetwork("1001", "Alice");
      bridge.loadGameMe(done, fails);
      break;
    case Goal::DeviceRecord:
      bridge.signInAsGuest();
      bridge.loadGameMe(done, fails);
      break;
    case Goal::FirstRecord:
      bridge.createMe(done, fails);
      break;
  }
  ASSERT_TRUE(pumpUntil([&] { return loaded + failed > 0; }));
  // Saves without a completion (a record given up) go out a second later.
  pumpUntil([] { return false; }, 0.3);
  frames(120);
  ASSERT_TRUE(pumpUntil([] { return eng::http().inFlight() == 0; }));

  EXPECT_EQ(loaded + failed, 1) << "one way out, once";
  EXPECT_EQ(bridge.loadingState(), c.ends);
  EXPECT_EQ(loaded, c.ends == State::Loaded ? 1 : 0);
  if (c.recordId) {
    ASSERT_TRUE(slot.me());
    EXPECT_EQ(slot.me()->id(), c.recordId);
    EXPECT_FALSE(slot.me()->awaitingLoad() && c.ends == State::Loaded);
  }
  if (c.ends == State::Failed && slot.me() && c.goal != Goal::FirstRecord) {
    EXPECT_TRUE(slot.me()->awaitingLoad()) << "a failed loading leaves nothing to save over";
  }
  EXPECT_EQ(store.has("id") ? store.get("id").get<std::string>() : std::string("(none)"),
            c.keptId ? std::string(c.keptId) : std::string("(none)"));
  const std::vector<std::string> log = fake.requestLog();
  ASSERT_EQ(log.size(), c.requests.size());
  for (std::size_t i = 0; i < log.size(); ++i)
    EXPECT_EQ(log[i].rfind(c.requests[i], 0), 0u) << i << ": " << log[i].substr(0, 80);
  ParseManager::destroy();
}

INSTANTIATE_TEST_SUITE_P(AnswerSequences, RecordLoadingTest,
                         ::testing::Range<std::size_t>(0, cases().size()));

}  // namespace
}  // namespace pairora::testing
