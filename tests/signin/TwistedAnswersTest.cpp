// The client against a backend whose answers come back plausible but with one value of the
// wrong type (a boolean where a number was, a string where an object was): a loopback proxy in
// front of the real stack twists the answer of one kind of request, value after value, and the
// operation that sent it must end once (done or failed, never an exception, never a wait for
// ever), tell its caller when it failed, and leave what is stored as it was.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "game/lobby/HeartGifts.h"
#include "game/lobby/HeartInbox.h"
#include "tests/parse/AnswerTwister.h"
#include "tests/parse/LoopbackProxy.h"
#include "tests/parse/ParseStack.h"
#include "tests/signin/SignInRig.h"

namespace pairora::testing {
namespace {

// The values of an answer twisted at most (the records' answers hold more; their first values
// and every kind of member are among these).
constexpr std::size_t kMaxTwists = 40;

class TwistedAnswersTest : public ParseStackTest {
 protected:
  void SetUp() override {
    ParseStackTest::SetUp();
    if (IsSkipped()) return;
    proxy = std::make_unique<LoopbackProxy>(stack.url);
    makeClient(proxy->endpoint());
  }
  void TearDown() override {
    ParseStackTest::TearDown();
    proxy.reset();
  }

  // Plans the answer of the next request starting with `request` twisted at value n; true when
  // it was (false: the answer holds fewer values, it passed as it was).
  std::shared_ptr<bool> twistNext(const std::string& request, std::size_t n) {
    auto twisted = std::make_shared<bool>(false);
    LoopbackProxy::Step step;
    step.fate = LoopbackProxy::Fate::Twist;
    step.only = request;
    step.twist = [n, twisted](const std::string& body) {
      return twistedBody(body, n, twisted.get());
    };
    proxy->plan({step});
    return twisted;
  }

  // Runs `attempt` once for each value of the answer of `request` (twisted), until the answer
  // holds no more values. attempt(ended, failed) starts the operation; it must end once.
  void everyValueOf(const std::string& request,
                    const std::function<void(int& done, int& failed)>& attempt,
                    const std::function<void()>& stillStored) {
    for (std::size_t n = 0; n < kMaxTwists; ++n) {
      SCOPED_TRACE(request + ", value " + std::to_string(n));
      const auto twisted = twistNext(request, n);
      int done = 0, failed = 0;
      attempt(done, failed);
      ASSERT_TRUE(pumpUntil([&] { return done + failed > 0; }, 60)) << "the operation ended";
      frames(30);
      EXPECT_EQ(done + failed, 1) << "once";
      if (proxy->planned() != 0) {
        ADD_FAILURE() << "the request was not sent";
        return;
      }
      stillStored();
      if (n == 0) {
        EXPECT_TRUE(*twisted) << "an answer with values";
      }
      if (!*twisted) return;  // the answer held fewer values: all were twisted
    }
  }

  // How many records carry the user id, as the server counts them.
  std::size_t recordsWithUserId(const std::string& userId) {
    const std::string where = eng::HttpClient::formEncode(
        {{"where", nlohmann::json{{"user_id", userId}}.dump()}, {"count", "1"}, {"limit", "0"}});
    const auto answer = asServer("GET", "/1/classes/FacebookMe?" + where);
    if (!answer || !answer->contains("count")) return 0;
    return (*answer)["count"].get<std::size_t>();
  }

  std::unique_ptr<LoopbackProxy> proxy;
};

TEST_F(TwistedAnswersTest, TheSignInClockAndTheDevicesRecord) {
  // A guest's device with a record holding something of its own.
  const auto folder = freshFolder("device");
  std::string recordId;
  {
    Device device(folder, std::nullopt, &parse());
    ASSERT_TRUE(device.firstStart());
    ASSERT_TRUE(device.startGuest());
    device.me()->setCoin(4321);
    ASSERT_TRUE(device.save());
    recordId = device.me()->id();
  }
  auto stillStored = [&] {
    const auto server = asServer("GET", "/1/classes/FacebookMe/" + recordId);
    ASSERT_TRUE(server.has_value());
    EXPECT_EQ((*server)["private_data"]["itemLogs"].dump().find("4321") != std::string::npos, true);
    eng::LocalStore store("com.lumo.pairora", folder);
    EXPECT_EQ(store.get("id"), recordId) << "the device keeps its record";
  };
  // Each attempt is a new run of the application on the device: it signs in and loads.
  std::unique_ptr<Device> device;
  auto load = [&](int& done, int& failed) {
    device = std::make_unique<Device>(folder, std::nullopt, &parse());
    device->bridge->signInAsGuest();
    device->bridge->loadGameMe([&] { ++done; }, [&](const ParseFailure&) { ++failed; });
  };
  everyValueOf("POST /1/users", load, stillStored);
  everyValueOf("GET /1/classes/FacebookMe/" + recordId, load, stillStored);
  everyValueOf(
      "POST /1/functions/getTime",
      [&](int& done, int& failed) {
        device = std::make_unique<Device>(folder, std::nullopt, &parse());
        device->bridge->loadGameInfo([&] { ++done; }, [&](const ParseFailure&) { ++failed; });
      },
      stillStored);
  // Saves whose answers are twisted keep the change for the next save.
  device = std::make_unique<Device>(folder, std::nullopt, &parse());
  ASSERT_TRUE(device->startGuest());
  everyValueOf(
      "POST /1/batch/",
      [&](int& done, int& failed) {
        device->me()->set_best_score(device->me()->best_score() + 1);
        device->me()->save([&] { ++done; }, [&](const ParseFailure&) { ++failed; });
      },
      stillStored);
  ASSERT_TRUE(device->save());
  const auto server = asServer("GET", "/1/classes/FacebookMe/" + recordId);
  ASSERT_TRUE(server.has_value());
  EXPECT_EQ((*server)["best_score"], device->me()->best_score()) << "every change arrives";
}

TEST_F(TwistedAnswersTest, TheNetworkPlayersRecordTheFriendsAndTheClaim) {
  const DevPeople p = publishedPeople(stack);
  // Bob has a record: Alice's ranking reads it.
  {
    Device bob(freshFolder("bob"), p.bobNetwork(), &parse());
    ASSERT_TRUE(bob.firstStart());
    bob.signInToNetwork();
    ASSERT_TRUE(bob.startNetworkPlayer());
    bob.me()->set_best_score(777);
    ASSERT_TRUE(bob.save());
  }
  Device alice(freshFolder("alice"), p.aliceNetwork(), &parse());
  ASSERT_TRUE(alice.firstStart());
  alice.signInToNetwork();
  ASSERT_TRUE(alice.startNetworkPlayer());
  const std::string aliceRecord = alice.me()->id();
  alice.me()->setCoin(900);
  ASSERT_TRUE(alice.save());
  auto aliceStored = [&] {
    const auto server = asServer("GET", "/1/classes/FacebookMe/" + aliceRecord);
    ASSERT_TRUE(server.has_value());
    EXPECT_NE((*server)["private_data"]["itemLogs"].dump().find("900"), std::string::npos);
  };
  everyValueOf(
      "GET /1/classes/FacebookMe?",
      [&](int& done, int& failed) {
        alice.bridge->signInWithNetwork(p.alice, "Alice");
        alice.bridge->loadGameMe([&] { ++done; }, [&](const ParseFailure&) { ++failed; });
      },
      [&] {
        aliceStored();
        EXPECT_EQ(recordsWithUserId(p.alice), 1u) << "no second record";
      });
  ASSERT_TRUE(alice.startNetworkPlayer());
  everyValueOf(
      "GET /1/classes/FacebookMe?",
      [&](int& done, int& failed) {
        alice.bridge->loadGameFriends([&] { ++done; }, [&](SocialError) { ++failed; },
                                      [&](const ParseFailure&) { ++failed; });
      },
      aliceStored);

  // A record made before records had owners, claimed at the first sign-in.
  for (std::size_t n = 0; n < kMaxTwists; ++n) {
    SCOPED_TRACE("claimRecord, value " + std::to_string(n));
    const DevPeople q = publishedPeople(stack);
    const auto seeded = seedRecords({{{"user_id", q.alice}, {"nickname", "A"}, {"exp", 321}}});
    ASSERT_EQ(seeded.size(), 1u);
    Device device(freshFolder("claim"), q.aliceNetwork(), &parse());
    ASSERT_TRUE(device.firstStart());
    device.signInToNetwork();
    const auto twisted = twistNext("POST /1/functions/claimRecord", n);
    int done = 0, failed = 0;
    device.bridge->loadGameMe([&] { ++done; }, [&](const ParseFailure&) { ++failed; });
    ASSERT_TRUE(pumpUntil([&] { return done + failed > 0; }, 60));
    frames(30);
    EXPECT_EQ(done + failed, 1);
    const auto server = asServer("GET", "/1/classes/FacebookMe/" + seeded[0]);
    ASSERT_TRUE(server.has_value());
    EXPECT_EQ((*server)["exp"], 321) << "the record is as it was";
    EXPECT_EQ(recordsWithUserId(q.alice), 1u) << "no second record";
    if (!*twisted) break;
  }
}

TEST_F(TwistedAnswersTest, HeartsSentTheirTimesAndHeartsReceived) {
  const DevPeople p = publishedPeople(stack);
  Device bob(freshFolder("bob"), p.bobNetwork(), &parse());
  ASSERT_TRUE(bob.firstStart());
  bob.signInToNetwork();
  ASSERT_TRUE(bob.startNetworkPlayer());
  Device alice(freshFolder("alice"), p.aliceNetwork(), &parse());
  ASSERT_TRUE(alice.firstStart());
  alice.signInToNetwork();
  ASSERT_TRUE(alice.startNetworkPlayer());
  const auto bobRow = alice.me()->appFriendIndex.findByKey(p.bob);
  ASSERT_TRUE(bobRow);
  ASSERT_EQ(bobRow->id(), bob.me()->id());

  // A gift whose answer is twisted: the gift is in Bob's inbox once at most, whatever Alice was
  // told, and told as failed when the answer could not be read.
  HeartGifts gifts(&parse());
  eng::Connection answer;
  std::size_t n = 0;
  {
    SCOPED_TRACE("sendHeart");
    const auto twisted = twistNext("POST /1/functions/sendHeart", n);
    std::optional<HeartGifts::Outcome> outcome;
    answer = gifts.send(*alice.me(), bobRow, [&](HeartGifts::Outcome o) { outcome = o; });
    ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }, 60));
    EXPECT_TRUE(*twisted);
    EXPECT_EQ(*outcome, HeartGifts::Outcome::Failed) << "a twisted answer tells nothing";
    const auto server = asServer("GET", "/1/classes/FacebookMe/" + bob.me()->id());
    ASSERT_TRUE(server.has_value());
    EXPECT_EQ((*server)["messages"], nlohmann::json::array({p.alice}));
  }
  everyValueOf(
      "POST /1/functions/heartGiftTimes",
      [&](int& done, int& failed) {
        answer = gifts.syncTimes(alice.me(), [&](bool ok) { ++(ok ? done : failed); });
      },
      [] {});

  // Bob receives it: a twisted answer changes nothing on his side, the heart arrives once.
  alice.useSession();
  bob.useSession();
  HeartInbox inbox(&parse());
  const int heartsBefore = bob.me()->heart();
  bool received = false;
  for (n = 0; n < kMaxTwists && !received; ++n) {
    SCOPED_TRACE("acceptHeart, value " + std::to_string(n));
    const auto twisted = twistNext("POST /1/functions/acceptHeart", n);
    std::optional<HeartInbox::Outcome> outcome;
    ASSERT_TRUE(inbox.receive(
        bob.me(), p.alice, [&](HeartInbox::Outcome o) { outcome = o; }, answer));
    ASSERT_TRUE(pumpUntil([&] { return outcome.has_value(); }, 60));
    received = *outcome == HeartInbox::Outcome::Received;
    if (!*twisted) break;
    frames(120);
  }
  ASSERT_TRUE(bob.save());
  const auto server = asServer("GET", "/1/classes/FacebookMe/" + bob.me()->id());
  ASSERT_TRUE(server.has_value());
  EXPECT_EQ((*server)["messages"], nlohmann::json::array()) << "the gift was taken";
  EXPECT_EQ((*server)["heart"], heartsBefore + 1) << "one heart for one gift";
}

TEST_F(TwistedAnswersTest, LeavingTheGame) {
  for (std::size_t n = 0; n < kMaxTwists; ++n) {
    SCOPED_TRACE("deleteMe, value " + std::to_string(n));
    Device device(freshFolder("leaving"), std::nullopt, &parse());
    ASSERT_TRUE(device.firstStart());
    ASSERT_TRUE(device.startGuest());
    ASSERT_TRUE(device.save());  // the record carries the guest's user id
    const auto twisted = twistNext("POST /1/functions/deleteMe", n);
    int answers = 0, errors = 0;
    device.bridge->onError = [&] { ++errors; };
    device.bridge->deleteMe([&](const nlohmann::json&) { ++answers; });
    // The answer, or its failure told through the error hook (the error window).
    ASSERT_TRUE(pumpUntil([&] { return answers + errors > 0; }, 60));
    frames(30);
    EXPECT_EQ(answers + errors, 1);
    if (!*twisted) {
      EXPECT_EQ(answers, 1);
      break;
    }
  }
}

}  // namespace
}  // namespace pairora::testing
