// The bridge on its own: the status dispatch table, the messenger calls it sends, the clock
// synchronisation and its latency rounding, and the friends ranking's edge cases.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/time/Clock.h"
#include "game/core/manager/Ticker.h"
#include "game/kakao/FacebookFriend.h"
#include "game/kakao/FacebookUser.h"
#include "tests/parse/FakeBackend.h"
#include "tests/signin/SignInRig.h"

namespace pairora::testing {
namespace {

// A messenger extension that only notes what it is asked; the test sends the statuses.
struct NotingMessenger : IMessengerExtension {
  std::vector<std::pair<std::string, nlohmann::json>> calls;
  Listeners<MessengerStatus> listeners;
  void call(const std::string& name, const nlohmann::json& args) override {
    calls.emplace_back(name, args);
  }
  eng::Connection listen(std::function<void(const MessengerStatus&)> fn) override {
    return listeners.add(std::move(fn));
  }
  void send(const std::string& code, const nlohmann::json& payload) {
    listeners.emit({code, payload.dump()});
  }
};

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest()
      : store("com.lumo.pairora", freshFolder("store")),
        account(store),
        bridge(nullptr, account, slot, social, messenger) {
    bridge.onError = [this] { ++errors; };
  }
  eng::LocalStore store;
  PlayerAccount account;
  PlayerSlot slot;
  NoSocialNetwork social;
  NotingMessenger messenger;
  ParseExtension bridge;
  int errors = 0;
};

TEST_F(BridgeTest, AStatusOfGeneralFailureOpensTheErrorHookOnlyWhenNoOperationOwnsItsCode) {
  const nlohmann::json failure = {{"status", -500}};
  struct Case {
    const char* code;
    nlohmann::json payload;
    int errors;
  };
  const Case cases[] = {
      {"updateMe", failure, 0},       // in the table: nothing waits for it
      {"loadGameMe", failure, 0},     //
      {"useHeartError", failure, 0},  //
      {"logoutError", failure, 1},    // outside the table, a general failure
      {"somethingNew", failure, 1},   //
      {"somethingNew", {{"status", -1}}, 0},
      {"somethingNew", nlohmann::json::object(), 0},
      {"somethingNew", "not an object", 0},
  };
  for (const Case& c : cases) {
    errors = 0;
    messenger.send(c.code, c.payload);
    EXPECT_EQ(errors, c.errors) << c.code << " " << c.payload.dump();
  }
  // A text that is not JSON reads as an empty payload.
  errors = 0;
  bridge.onStatus({"somethingNew", "{not json"});
  EXPECT_EQ(errors, 0);
}

TEST_F(BridgeTest, EachOperationIsSentByNameAndAnsweredByTheStatusOfItsName) {
  std::vector<std::string> heard;
  auto note = [&](const std::string& what) {
    return [&heard, what](const nlohmann::json& payload) {
      heard.push_back(what + ":" + payload.dump());
    };
  };
  bridge.logout(note("logout"));
  bridge.deleteMe(note("deleteMe"));
  bridge.unregister(note("unregister"));
  bridge.blockMessage([&] { heard.push_back("blocked"); }, true);
  bridge.loadGameMessages(note("messages"));
  bridge.openLoginActivity(note("login"));
  ASSERT_EQ(messenger.calls.size(), 6u);
  EXPECT_EQ(messenger.calls[0].first, "logout");
  EXPECT_EQ(messenger.calls[3], (std::pair<std::string, nlohmann::json>{"blockMessage", {true}}));
  EXPECT_EQ(messenger.calls[5].first, "openLoginActivity");

  messenger.send("unregister", {{"a", 1}});
  messenger.send("logout", nlohmann::json::object());
  messenger.send("blockMessage", nlohmann::json::object());
  messenger.send("loginError", {{"status", -500}});
  messenger.send("loadGameMessages", {{"messages", {"x"}}});
  EXPECT_EQ(heard, (std::vector<std::string>{"unregister:{\"a\":1}", "logout:{}", "blocked",
                                             "login:{\"status\":-500}",
                                             "messages:{\"messages\":[\"x\"]}"}));
  EXPECT_EQ(errors, 0);
  // A status whose operation was never called finds no callback and is skipped.
  bridge.onStatus({"acceptMessage", "{}"});
}

TEST_F(BridgeTest, AnInvitationsAnswerOrErrorReachesItsCallbackOnce) {
  int answers = 0;
  nlohmann::json last;
  bridge.sendInviteMessage(
      [&](const nlohmann::json& p) {
        ++answers;
        last = p;
      },
      "42", "come play");
  EXPECT_EQ(messenger.calls.back(),
            (std::pair<std::string, nlohmann::json>{"sendInviteMessage", {"42", "come play"}}));
  messenger.send("error", {{"status", -500}});
  messenger.send("sendInviteMessage", nlohmann::json::object());
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(last, (nlohmann::json{{"status", -500}}));
  EXPECT_EQ(errors, 0) << "an invitation's error belongs to the invitation";
}

TEST_F(BridgeTest, FriendsAndTheLocalUserArriveAsRecords) {
  std::optional<ParseExtension::FriendLists> lists;
  bridge.friends([&](const ParseExtension::FriendLists& l) { lists = l; });
  messenger.send("friends", {{"app_friends_info",
                              {{{"user_id", "1"}, {"nickname", "One"}, {"supported_device", false}},
                               {{"user_id", "2"}, {"nickname", "Two"}}}},
                             {"friends_info", nlohmann::json::array()}});
  ASSERT_TRUE(lists);
  ASSERT_EQ(lists->appFriends.size(), 2u);
  EXPECT_EQ(lists->appFriends[0]->user_id(), "1");
  EXPECT_FALSE(lists->appFriends[0]->supported_device());
  EXPECT_TRUE(lists->appFriends[1]->supported_device());
  EXPECT_TRUE(lists->friends.empty()) << "an empty friends_info gives an empty friends list";

  std::shared_ptr<FacebookUser> user;
  bridge.localUser([&](const std::shared_ptr<FacebookUser>& u) { user = u; });
  messenger.send("localUser", {{"user_id", "7"}, {"nickname", "Me"}, {"message_blocked", true}});
  ASSERT_TRUE(user);
  EXPECT_EQ(user->user_id(), "7");
  EXPECT_TRUE(user->message_blocked());
}

TEST_F(BridgeTest, AnEmptyStoredIdCountsAsAToken) {
  EXPECT_FALSE(bridge.hasToken());
  account.setDeviceRecord("");
  EXPECT_TRUE(bridge.hasToken());
  bridge.makeMe();
  ASSERT_TRUE(slot.me());
  EXPECT_EQ(slot.me()->id(), "");
}

TEST_F(BridgeTest, WithoutABackendTheGuestPlaysAFirstRunRecordInMemory) {
  bridge.signInAsGuest();
  ASSERT_TRUE(slot.me());
  EXPECT_EQ(slot.me()->user_id(), "guest");
  EXPECT_EQ(slot.me()->ruby(), 5);
  bool loaded = false;
  bridge.loadGameMe([&] { loaded = true; });
  EXPECT_TRUE(loaded);
  bridge.makeGuestRanking();
  ASSERT_TRUE(slot.me()->facebookGameFriend());
  EXPECT_EQ(slot.me()->facebookGameFriend()->user_id(), "guest");
  EXPECT_FALSE(account.hasDeviceRecord()) << "nothing is stored for a record nobody keeps";
}

// The clock against a server that answers "getTime" with the start of 1970, on a running clock
// the test moves by hand.
TEST(BridgeClockTest, TheLatencyIsTheWholeRequestRoundedToTheNearestSecond) {
  FakeBackend server;
  server.answer(200, R"({"result":{"iso":"1970-01-01T00:00:00.000Z"}})");
  ParseManager::destroy();
  ParseManager& parse =
      ParseManager::make(server.endpoint(), std::string(40, 'a'), std::string(40, 'b'));
  eng::LocalStore store("com.lumo.pairora", freshFolder("store"));
  PlayerAccount account(store);
  PlayerSlot slot;
  NoSocialNetwork social;
  NotingMessenger messenger;
  double now = 0;
  ParseExtension bridge(&parse, account, slot, social, messenger, [&] { return now; });
  for (const auto& [latencyMs, expected] : {std::pair{1499.0, 1}, {1500.0, 2}, {0.0, 0}}) {
    now = 10000;
    bool done = false;
    bridge.loadGameInfo([&] { done = true; });
    now += latencyMs;
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    EXPECT_EQ(Ticker::current().initialTime(), expected) << latencyMs;
    EXPECT_EQ(Ticker::current().elapsedTime(), 0);
  }
  // An answer without a time is a failure, not a clock at 0.
  server.answer(200, R"({"result":{}})");
  std::optional<ParseFailure> failed;
  bool done = false;
  bridge.loadGameInfo([&] { done = true; }, [&](const ParseFailure& f) { failed = f; });
  ASSERT_TRUE(pumpUntil([&] { return failed.has_value(); }));
  EXPECT_FALSE(done);
  EXPECT_EQ(failed->reason, ParseFailure::Reason::UnexpectedAnswer);
  ParseManager::destroy();
}

}  // namespace
}  // namespace pairora::testing
