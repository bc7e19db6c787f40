// The player's identity against the real backend: every way a player comes back finds the same
// record, and no way makes a second one.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/conf/StoreKeys.h"
#include "game/data/Item.h"
#include "tests/parse/ParseStack.h"
#include "tests/signin/SignInRig.h"

namespace pairora::testing {
namespace {

class IdentityTest : public ParseStackTest {
 protected:
  DevPeople people() { return publishedPeople(stack); }
  // Every stored record that carries the user id.
  std::vector<nlohmann::json> recordsOf(const std::string& userId) {
    std::optional<nlohmann::json> all;
    parse().findAll([&](const nlohmann::json& objects) { all = objects; }, FacebookMe::CLASS_NAME,
                    ParseManager::none(), {{"user_id", userId}});
    EXPECT_TRUE(pumpUntil([&] { return all.has_value(); }));
    std::vector<nlohmann::json> list;
    if (all)
      for (const auto& o : *all) list.push_back(o);
    return list;
  }
  std::optional<nlohmann::json> stored(const std::string& id) {
    std::optional<nlohmann::json> got;
    parse().findByID([&](const nlohmann::json& o) { got = o; }, FacebookMe::CLASS_NAME, id);
    EXPECT_TRUE(pumpUntil([&] { return got.has_value(); }));
    return got;
  }
};

TEST_F(IdentityTest, AGuestsProgressIsOnTheSameRecordAfterARestart) {
  const auto folder = freshFolder("device");
  std::string deviceRecord;
  {
    Device device(folder, std::nullopt, &parse());
    ASSERT_TRUE(device.firstStart());
    deviceRecord = device.account.deviceRecordId();
    ASSERT_FALSE(deviceRecord.empty());
    ASSERT_TRUE(device.startGuest());
    // The guest plays on the record the first start made, and the device keeps its id.
    EXPECT_EQ(device.me()->id(), deviceRecord);
    EXPECT_EQ(device.store.get(StoreKeys::ID), deviceRecord);
    EXPECT_EQ(device.me()->user_id(), "guest");
    device.me()->setCoin(1234);
    ASSERT_TRUE(device.save());
  }
  // The application restarts: a new process on the same store.
  Device again(folder, std::nullopt, &parse());
  std::vector<std::string> order;
  again.bridge->onPlayerLoaded = [&] { order.push_back("loaded " + again.me()->id()); };
  ASSERT_TRUE(again.firstStart());
  again.bridge->signInAsGuest();
  bool done = false;
  again.bridge->loadGameMe([&] {
    order.push_back("completion");
    done = true;
  });
  ASSERT_TRUE(pumpUntil([&] { return done; }));
  // What the last run left unsaved is paid to the loaded record before anyone goes on with it.
  EXPECT_EQ(order, (std::vector<std::string>{"loaded " + deviceRecord, "completion"}));
  EXPECT_EQ(again.me()->id(), deviceRecord);
  EXPECT_EQ(again.me()->coin(), 1234);
  // Saved again, it stays the one record.
  again.me()->setCoin(1500);
  ASSERT_TRUE(again.save());
  EXPECT_EQ(again.me()->id(), deviceRecord);
  EXPECT_EQ(stored(deviceRecord)->value("user_id", ""), "guest");
  EXPECT_TRUE(failures.empty());
}

TEST_F(IdentityTest, ANetworkPlayerReachesTheirRecordFromASecondDevice) {
  const DevPeople p = people();
  std::string record;
  {
    Device phone(freshFolder("phone"), p.aliceNetwork(), &parse());
    ASSERT_TRUE(phone.firstStart());
    phone.signInToNetwork();
    ASSERT_TRUE(phone.startNetworkPlayer());
    record = phone.me()->id();
    ASSERT_FALSE(record.empty());
    EXPECT_NE(record, phone.account.deviceRecordId())
        << "the device's own record stays the guest's";
    EXPECT_EQ(phone.account.recordId(), record);
    phone.me()->setCoin(777);
    ASSERT_TRUE(phone.save());
  }
  Device tablet(freshFolder("tablet"), p.aliceNetwork(), &parse());
  ASSERT_TRUE(tablet.firstStart());
  tablet.signInToNetwork();
  ASSERT_TRUE(tablet.startNetworkPlayer());
  EXPECT_EQ(tablet.me()->id(), record);
  EXPECT_EQ(tablet.me()->coin(), 777);
  EXPECT_EQ(tablet.me()->nickname(), "Alice");
  EXPECT_EQ(recordsOf(p.alice).size(), 1u) << "no second record for the same player";
  EXPECT_TRUE(failures.empty());
}

TEST_F(IdentityTest, ANetworkStartAfterAGuestOnTheSameDeviceLoadsTheNetworkRecord) {
  const DevPeople p = people();
  const auto folder = freshFolder("device");
  Device device(folder, p.aliceNetwork(), &parse());
  ASSERT_TRUE(device.firstStart());
  ASSERT_TRUE(device.startGuest());
  const std::string guestRecord = device.me()->id();
  device.me()->setCoin(50);
  ASSERT_TRUE(device.save());

  device.bridge->makeMe();
  device.signInToNetwork();
  ASSERT_TRUE(device.startNetworkPlayer());
  EXPECT_FALSE(device.me()->id().empty());
  EXPECT_NE(device.me()->id(), guestRecord);
  EXPECT_EQ(device.me()->user_id(), p.alice);
  EXPECT_EQ(device.me()->coin(), 0) << "the network player does not take the guest's coins";
  // The guest's record is untouched and still the device's.
  EXPECT_EQ(device.account.deviceRecordId(), guestRecord);
  EXPECT_EQ(stored(guestRecord)->value("user_id", ""), "guest");
}

TEST_F(IdentityTest, TwoPlayersOfTheDevelopmentNetworkSeeEachOtherInTheirFriends) {
  const DevPeople p = people();
  Device alice(freshFolder("alice"), p.aliceNetwork(), &parse());
  Device bob(freshFolder("bob"), p.bobNetwork(), &parse());
  ASSERT_TRUE(alice.firstStart());
  alice.signInToNetwork();
  ASSERT_TRUE(alice.startNetworkPlayer());
  alice.me()->set_best_score(4200);
  alice.me()->set_season_score(3100);
  ASSERT_TRUE(alice.save());

  ASSERT_TRUE(bob.firstStart());
  bob.signInToNetwork();
  ASSERT_TRUE(bob.startNetworkPlayer());
  const auto aliceRow = bob.me()->appFriendIndex.findByKey(p.alice);
  ASSERT_TRUE(aliceRow);
  EXPECT_EQ(aliceRow->id(), alice.me()->id());
  EXPECT_EQ(aliceRow->nickname(), "Alice");
  EXPECT_EQ(aliceRow->best_score(), 4200);
  EXPECT_EQ(aliceRow->season_score(), 3100);
  ASSERT_TRUE(bob.me()->facebookGameFriend());
  EXPECT_EQ(bob.me()->facebookGameFriend()->id(), bob.me()->id());

  // Alice loads again and finds Bob; Carol, who has no record, is listed with nothing.
  alice.bridge->makeMe();
  alice.signInToNetwork();
  ASSERT_TRUE(alice.startNetworkPlayer());
  const auto bobRow = alice.me()->appFriendIndex.findByKey(p.bob);
  ASSERT_TRUE(bobRow);
  EXPECT_EQ(bobRow->id(), bob.me()->id());
  const auto carolRow = alice.me()->appFriendIndex.findByKey(p.carol);
  ASSERT_TRUE(carolRow);
  EXPECT_TRUE(carolRow->id().empty());
  EXPECT_EQ(carolRow->season_score(), 0);
  EXPECT_EQ(carolRow->characterID(), 1);
  EXPECT_EQ(alice.me()->appFriendIndex.size(), 3u);  // Bob, Carol and her own row
}

TEST_F(IdentityTest, ANetworkPlayersRecordMadeBeforeOwnersIsClaimedAtTheirFirstSignIn) {
  // A record an older version made for the player: nobody owns it, and nobody but the server
  // could write it until the player signs in and claims it.
  const DevPeople p = people();
  const auto seeded = seedRecords({{{"user_id", p.alice},
                                    {"nickname", "Alice"},
                                    {"best_score", 99},
                                    {"exp", 321},
                                    {"private_data", {{"kept", "yes"}}}}});
  ASSERT_EQ(seeded.size(), 1u);
  Device device(freshFolder("device"), p.aliceNetwork(), &parse());
  ASSERT_TRUE(device.firstStart());
  device.signInToNetwork();
  ASSERT_TRUE(device.startNetworkPlayer());
  EXPECT_EQ(device.me()->id(), seeded[0]);
  EXPECT_EQ(device.me()->exp(), 321);
  const auto whole = asServer("GET", "/1/classes/FacebookMe/" + seeded[0]);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->value("private_data", nlohmann::json()).value("kept", ""), "yes")
      << "read as its owner, the claim loses nothing";
  EXPECT_EQ((*whole)["owner"].value("objectId", ""), device.account.sessionUserObjectId());
  // Now the player's: saves go through, and a friend sees it.
  device.me()->setCoin(400);
  ASSERT_TRUE(device.save());
  Device bob(freshFolder("bob"), p.bobNetwork(), &parse());
  ASSERT_TRUE(bob.firstStart());
  bob.signInToNetwork();
  ASSERT_TRUE(bob.startNetworkPlayer());
  const auto aliceRow = bob.me()->appFriendIndex.findByKey(p.alice);
  ASSERT_TRUE(aliceRow);
  EXPECT_EQ(aliceRow->id(), seeded[0]);
  EXPECT_EQ(aliceRow->best_score(), 99);
  EXPECT_TRUE(failures.empty());
}

TEST_F(IdentityTest, AGuestsRecordMadeBeforeOwnersIsClaimedByTheDeviceThatKeptItsId) {
  const auto seeded =
      seedRecords({{{"user_id", "guest"}, {"exp", 55}, {"private_data", {{"a", 1}}}}});
  ASSERT_EQ(seeded.size(), 1u);
  // Closed as the server closes such records at its start: read by nobody until claimed.
  ASSERT_TRUE(
      asServer("PUT", "/1/classes/FacebookMe/" + seeded[0], {{"ACL", nlohmann::json::object()}}));
  const auto folder = freshFolder("device");
  std::string deviceUser;
  {
    Device device(folder, std::nullopt, &parse());
    device.account.setDeviceRecord(seeded[0]);
    ASSERT_TRUE(device.firstStart());
    ASSERT_TRUE(device.startGuest());
    EXPECT_EQ(device.me()->id(), seeded[0]);
    EXPECT_EQ(device.me()->exp(), 55);
    deviceUser = device.account.sessionUserObjectId();
    device.me()->setCoin(60);
    ASSERT_TRUE(device.save());
  }
  // After a restart the device is the same user, who owns the record now.
  Device again(folder, std::nullopt, &parse());
  ASSERT_TRUE(again.firstStart());
  ASSERT_TRUE(again.startGuest());
  EXPECT_EQ(again.me()->id(), seeded[0]);
  EXPECT_EQ(again.me()->coin(), 60);
  EXPECT_EQ(again.account.sessionUserObjectId(), deviceUser);
  // Another device that learnt the id claims nothing: it gets a record of its own.
  Device other(freshFolder("other"), std::nullopt, &parse());
  other.account.setDeviceRecord(seeded[0]);
  ASSERT_TRUE(other.firstStart());
  ASSERT_TRUE(other.startGuest());
  EXPECT_NE(other.me()->id(), seeded[0]);
  EXPECT_EQ(other.me()->exp(), 0);
  EXPECT_TRUE(failures.empty());
}

TEST_F(IdentityTest, AStoredIdWhoseRecordIsGoneGetsAFreshRecordNotTheErrorObject) {
  const auto folder = freshFolder("device");
  Device device(folder, std::nullopt, &parse());
  device.account.setDeviceRecord("GoneAway01");
  ASSERT_TRUE(device.firstStart());
  ASSERT_TRUE(device.startGuest());
  const std::string id = device.me()->id();
  EXPECT_FALSE(id.empty());
  EXPECT_NE(id, "GoneAway01");
  EXPECT_EQ(device.account.deviceRecordId(), id);
  EXPECT_EQ(device.me()->totalHeartAt(0), 5) << "the first-run state";
  EXPECT_EQ(device.me()->ruby(), 5);
  ASSERT_TRUE(stored(id).has_value());
  EXPECT_EQ(stored(id)->value("objectId", ""), id);
}

TEST_F(IdentityTest, AnEmptyStoredIdCountsAsATokenAndTheGuestGetsARecordTheDeviceKeeps) {
  // A device where an older version wrote the guest's empty id.
  Device device(freshFolder("device"), std::nullopt, &parse());
  device.account.setDeviceRecord("");
  EXPECT_TRUE(device.bridge->hasToken());
  ASSERT_TRUE(device.firstStart());
  ASSERT_TRUE(device.startGuest());
  const std::string id = device.me()->id();
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(device.account.deviceRecordId(), id);
  device.me()->setCoin(10);
  ASSERT_TRUE(device.save());
  EXPECT_EQ(device.me()->id(), id) << "later saves update the same record";
}

TEST_F(IdentityTest, AGuestOnADeviceRecordOfANetworkPlayerGetsARecordOfTheirOwn) {
  // An older version labelled the device's record with the Facebook player's id.
  const DevPeople p = people();
  const auto labelled = seedRecords({{{"user_id", p.alice}, {"coin", 3000}}});
  ASSERT_EQ(labelled.size(), 1u);

  Device device(freshFolder("device"), std::nullopt, &parse());
  device.account.setDeviceRecord(labelled[0]);
  ASSERT_TRUE(device.firstStart());
  ASSERT_TRUE(device.startGuest());
  EXPECT_NE(device.me()->id(), labelled[0]);
  EXPECT_EQ(device.me()->coin(), 0);
  EXPECT_EQ(stored(labelled[0])->value("user_id", ""), p.alice) << "left as it was";
}

TEST_F(IdentityTest, AFirstStartWhoseAnswerWasLostFindsTheRecordTheBackendMade) {
  const auto folder = freshFolder("device");
  std::string made;
  {
    Device device(folder, std::nullopt, &parse());
    ASSERT_TRUE(device.firstStart());
    made = device.account.deviceRecordId();
  }
  // The store lost the id (the application ended before it was written), not the device's
  // sign-in: the backend refuses a second record of the same user, and the first is found.
  {
    eng::LocalStore store("com.lumo.pairora", folder);
    store.remove(StoreKeys::ID);
    ASSERT_TRUE(store.flush());
  }
  Device again(folder, std::nullopt, &parse());
  ASSERT_FALSE(again.bridge->hasToken());
  ASSERT_TRUE(again.firstStart());
  EXPECT_EQ(again.account.deviceRecordId(), made);
  ASSERT_TRUE(again.startGuest());
  EXPECT_EQ(again.me()->id(), made);
  EXPECT_TRUE(failures.empty());
}

TEST_F(IdentityTest, AnEndedSessionIsReplacedBySigningInAgainAndTheSaveGoesThrough) {
  Device device(freshFolder("device"), std::nullopt, &parse());
  ASSERT_TRUE(device.firstStart());
  ASSERT_TRUE(device.startGuest());
  const std::string before = device.account.sessionToken();
  const std::string user = device.account.sessionUserObjectId();
  // The session ends on the backend (signed out elsewhere, or expired).
  bool ended = false;
  parse().executeCall([&](const nlohmann::json&) { ended = true; }, "/1/logout", "POST");
  ASSERT_TRUE(pumpUntil([&] { return ended; }));
  device.me()->setCoin(77);
  ASSERT_TRUE(device.save());
  EXPECT_NE(device.account.sessionToken(), before);
  EXPECT_EQ(parse().sessionToken(), device.account.sessionToken());
  EXPECT_EQ(device.account.sessionUserObjectId(), user) << "the same user: the device's";
  const auto whole = asServer("GET", "/1/classes/FacebookMe/" + device.me()->id());
  ASSERT_TRUE(whole.has_value());
  EXPECT_NE(whole->dump().find("77"), std::string::npos) << whole->dump();
  EXPECT_TRUE(failures.empty());
}

TEST_F(IdentityTest, TheFirstStartStoresTheIdOnlyOnceTheBackendHasTheRecord) {
  Device device(freshFolder("device"), std::nullopt, &parse());
  bool done = false;
  device.bridge->createMe([&] { done = true; });
  EXPECT_FALSE(device.bridge->hasToken()) << "nothing stored before the answer";
  ASSERT_TRUE(pumpUntil([&] { return done; }));
  ASSERT_TRUE(device.bridge->hasToken());
  EXPECT_EQ(device.account.deviceRecordId(), device.me()->id());
  EXPECT_TRUE(stored(device.me()->id())->contains("objectId"));
}

}  // namespace
}  // namespace pairora::testing
