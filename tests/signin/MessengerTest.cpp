// The messenger extension of the application: each operation answered by the status of its
// name on a later frame, failures by a -500 status the bridge's error hook hears; sign-out,
// unregistering, deleting and blocking against the real backend.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/conf/StoreKeys.h"
#include "tests/parse/ParseStack.h"
#include "tests/signin/SignInRig.h"

namespace pairora::testing {
namespace {

struct Heard {
  std::vector<MessengerStatus> statuses;
  eng::Connection connection;
  explicit Heard(IMessengerExtension& m)
      : connection(m.listen([this](const MessengerStatus& s) { statuses.push_back(s); })) {}
  bool has(const std::string& code) const {
    for (const auto& s : statuses)
      if (s.code == code) return true;
    return false;
  }
  nlohmann::json payload(const std::string& code) const {
    for (const auto& s : statuses)
      if (s.code == code) return nlohmann::json::parse(s.text);
    return nullptr;
  }
};

TEST(MessengerTest, AnswersComeOnALaterFrameUnderTheOperationsName) {
  const DevPeople p{"100001", "100002", "100003"};
  Device device(freshFolder("device"), p.aliceNetwork(), nullptr);
  device.signInToNetwork();
  Heard heard(*device.messenger);
  for (const char* op : {"localUser", "friends", "sendInviteMessage", "loadGameMessages"})
    device.messenger->call(op, nlohmann::json::array({"100002", "come"}));
  device.messenger->call("toast", nlohmann::json::array({"hello"}));
  EXPECT_TRUE(heard.statuses.empty()) << "nothing inside the call";
  frames(3);
  EXPECT_EQ(
      heard.payload("localUser"),
      (nlohmann::json{{"user_id", "100001"}, {"nickname", "Alice"}, {"message_blocked", false}}));
  const nlohmann::json friends = heard.payload("friends");
  ASSERT_EQ(friends["app_friends_info"].size(), 1u);
  EXPECT_EQ(friends["app_friends_info"][0]["user_id"], "100002");
  ASSERT_EQ(friends["friends_info"].size(), 1u);
  EXPECT_EQ(friends["friends_info"][0]["nickname"], "Carol");
  EXPECT_TRUE(heard.has("sendInviteMessage"));
  EXPECT_TRUE(heard.has("loadGameMessages"));
  EXPECT_EQ(heard.statuses.size(), 4u) << "toast has no answer";
}

TEST(MessengerTest, AFailureIsAMinus500StatusThatOpensTheErrorWindow) {
  Device device(freshFolder("device"), std::nullopt, nullptr);
  int errors = 0;
  device.bridge->onError = [&] { ++errors; };
  bool deleted = false;
  device.bridge->deleteMe([&](const nlohmann::json&) { deleted = true; });  // nobody to delete
  device.bridge->blockMessage([] {}, true);                                 // no record
  Heard heard(*device.messenger);
  frames(3);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(heard.payload("deleteMeError")["status"], -500);
  EXPECT_EQ(heard.payload("blockMessageError")["status"], -500);
  EXPECT_EQ(errors, 2);

  // An invitation without a sign-in fails as "error", which the invitation's callback hears.
  nlohmann::json invitation;
  device.bridge->sendInviteMessage([&](const nlohmann::json& p) { invitation = p; }, "9");
  frames(3);
  EXPECT_EQ(invitation["status"], -500);
  EXPECT_EQ(errors, 2);
}

TEST(MessengerTest, SignOutDropsTheSignInAndKeepsTheDevicesRecordUnregisterForgetsBoth) {
  const DevPeople p{"100001", "100002", "100003"};
  const auto folder = freshFolder("device");
  Device device(folder, p.aliceNetwork(), nullptr);
  device.account.setDeviceRecord("DeviceRec1");
  device.signInToNetwork();
  ASSERT_TRUE(device.social->signedIn());
  bool out = false;
  device.bridge->logout([&](const nlohmann::json&) { out = true; });
  frames(3);
  ASSERT_TRUE(out);
  EXPECT_FALSE(device.social->signedIn());
  EXPECT_FALSE(device.account.signedIn());
  EXPECT_EQ(device.account.deviceRecordId(), "DeviceRec1");
  {
    // Nor is it in place at the next start.
    Device restarted(folder, p.aliceNetwork(), nullptr);
    restarted.social->start();
    EXPECT_FALSE(restarted.social->signedIn());
  }

  device.signInToNetwork();
  bool gone = false;
  device.bridge->unregister([&](const nlohmann::json&) { gone = true; });
  frames(3);
  ASSERT_TRUE(gone);
  EXPECT_FALSE(device.social->signedIn());
  EXPECT_FALSE(device.bridge->hasToken());
  EXPECT_FALSE(device.store.has(StoreKeys::LAST_MESSAGE_SENT_AT));
  Device restarted(folder, p.aliceNetwork(), nullptr);
  EXPECT_FALSE(restarted.bridge->hasToken()) << "forgotten on disk too";
}

class MessengerBackendTest : public ParseStackTest {};

TEST_F(MessengerBackendTest, BlockingIsSavedInTheRecordSoTheBackendRefusesGifts) {
  const DevPeople p = publishedPeople(stack);
  Device alice(freshFolder("alice"), p.aliceNetwork(), &parse());
  Device bob(freshFolder("bob"), p.bobNetwork(), &parse());
  for (Device* d : {&alice, &bob}) {
    ASSERT_TRUE(d->firstStart());
    d->signInToNetwork();
    ASSERT_TRUE(d->startNetworkPlayer());
  }
  // Bob sends, Alice blocks: each acts through their own session.
  auto sendHeartToAlice = [&] {
    bob.useSession();
    std::optional<nlohmann::json> answer;
    parse().callCloudFunc([&](const nlohmann::json& a) { answer = a; }, "sendHeart",
                          {{"receiver", alice.me()->id()}, {"user_id", p.bob}},
                          [&](const ParseFailure& f) {
                            answer = nlohmann::json::object({{"code", f.code}});
                          });
    EXPECT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    return answer.value_or(nullptr);
  };

  bool blocked = false;
  alice.useSession();
  alice.bridge->blockMessage([&] { blocked = true; }, true);
  ASSERT_TRUE(pumpUntil([&] { return blocked; }));
  EXPECT_TRUE(alice.me()->message_blocked());
  EXPECT_EQ(sendHeartToAlice().value("code", 0), 4202) << "the receiver does not take gifts";

  bool unblocked = false;
  alice.useSession();
  alice.bridge->blockMessage([&] { unblocked = true; }, false);
  ASSERT_TRUE(pumpUntil([&] { return unblocked; }));
  EXPECT_FALSE(sendHeartToAlice().contains("code"));
  EXPECT_TRUE(failures.empty());
}

TEST_F(MessengerBackendTest, DeletingRemovesThePlayersRecordFromTheBackend) {
  const DevPeople p = publishedPeople(stack);
  Device device(freshFolder("device"), p.aliceNetwork(), &parse());
  ASSERT_TRUE(device.firstStart());
  device.signInToNetwork();
  ASSERT_TRUE(device.startNetworkPlayer());
  const std::string id = device.me()->id();
  bool deleted = false;
  device.bridge->deleteMe([&](const nlohmann::json&) { deleted = true; });
  ASSERT_TRUE(pumpUntil([&] { return deleted; }));
  std::optional<nlohmann::json> got;
  parse().findByID([&](const nlohmann::json& o) { got = o; }, FacebookMe::CLASS_NAME, id);
  ASSERT_TRUE(pumpUntil([&] { return got.has_value(); }));
  EXPECT_EQ(got->value("code", 0), 101);
}

}  // namespace
}  // namespace pairora::testing
