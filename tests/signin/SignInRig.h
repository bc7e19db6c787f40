#pragma once
// One device of the sign-in tests: its local store (a folder of its own), the player's account,
// the record slot, a development social network, the messenger extension and the bridge. A
// restart of the application is a new rig on the same folder; a second device is another folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/store/LocalStore.h"
#include "engine/time/Timer.h"
#include "game/account/IPlayerSlot.h"
#include "game/account/PlayerAccount.h"
#include "game/bridge/ParseExtension.h"
#include "game/log/FacebookMe.h"
#include "game/messenger/MessengerExtension.h"
#include "game/parse/ParseManager.h"
#include "game/social/DevSocialNetwork.h"
#include "tests/parse/ParseStack.h"

namespace pairora::testing {

// A folder of this test's own under the test temporary folder, emptied first.
inline std::filesystem::path freshFolder(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("pairora_signin_" + std::string(info->name()) +
                                                     "_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Runs frames until done() holds: network answers arrive at once (as the driver has it) and
// the scheduler moves on only while nothing is in flight, so no time-out fires while a real
// server is thinking. False after `seconds` of real time.
inline bool pumpUntil(const std::function<bool()>& done, double seconds = 20) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    eng::http().poll();
    if (done()) return true;
    if (eng::http().inFlight() == 0) {
      eng::timers().advance(1.0 / 60);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (done()) return true;
  }
  return false;
}

// Frames of the scheduler alone (answers of the social network and the messenger).
inline void frames(int n) {
  for (int i = 0; i < n; ++i) {
    eng::http().poll();
    eng::timers().advance(1.0 / 60);
  }
}

// Alice and Bob of the development network, friends of each other; Carol has not installed the
// game. Ids are made unique per test run so earlier runs' records never match.
// Each signs in to the backend with a token of their own (tokenOf), which the backend's copy of
// their profile must hold (publishDevProfile in tests/parse/ParseStack.h).
struct DevPeople {
  std::string alice, bob, carol;
  static std::string tokenOf(const std::string& id) { return "dev-network-token-" + id; }
  DevNetworkFile aliceNetwork() const {
    return {{alice, "Alice"}, {{bob, "Bob", true}, {carol, "Carol", false}}, tokenOf(alice)};
  }
  DevNetworkFile bobNetwork() const {
    return {{bob, "Bob"}, {{alice, "Alice", true}}, tokenOf(bob)};
  }
};

// New players of the development network, known to the stack's backend.
inline DevPeople publishedPeople(const StackSettings& stack) {
  DevPeople p{uniqueTag("alice"), uniqueTag("bob"), uniqueTag("carol")};
  for (const std::string& id : {p.alice, p.bob, p.carol})
    publishDevProfile(stack, id, DevPeople::tokenOf(id));
  return p;
}

struct Device {
  // parse is null for a device without a backend.
  Device(const std::filesystem::path& folder, std::optional<DevNetworkFile> network,
         ParseManager* parse)
      : store("com.lumo.pairora", folder), account(store) {
    if (network) {
      social = std::make_unique<DevSocialNetwork>(std::move(*network), store);
    } else {
      social = std::make_unique<NoSocialNetwork>();
    }
    messenger = std::make_unique<MessengerExtension>(*social, account, slot, parse);
    bridge = std::make_unique<ParseExtension>(parse, account, slot, *social, *messenger);
  }

  // The player record, saving through `parse`'s queue as the game manager has it.
  class Slot : public IPlayerSlot {
   public:
    const std::shared_ptr<FacebookMe>& me() const override { return me_; }
    void setMe(std::shared_ptr<FacebookMe> me) override {
      me_ = std::move(me);
      if (me_ && ParseManager::current()) me_->setSaveQueue(ParseManager::current()->saveQueue());
    }

   private:
    std::shared_ptr<FacebookMe> me_;
  };

  const std::shared_ptr<FacebookMe>& me() const { return slot.me(); }

  // Devices of one test share one backend client: the client acts for this one's player now.
  void useSession() {
    if (ParseManager::current() && !account.sessionToken().empty())
      ParseManager::current()->setSessionToken(account.sessionToken());
  }

  // Signs in on the development network and waits for it.
  void signInToNetwork() {
    social->start();
    if (!social->signedIn()) {
      bool in = false;
      auto c = social->listen(
          [&](const SocialEvent& e) { in = in || e.kind == SocialEvent::Kind::SignedIn; });
      social->signIn();
      ASSERT_TRUE(pumpUntil([&] { return in; }));
    }
    std::optional<SocialProfile> profile;
    auto p = social->requestProfile(
        [&](const std::optional<SocialProfile>& got, SocialError) { profile = got; });
    ASSERT_TRUE(pumpUntil([&] { return profile.has_value(); }));
    bridge->signInWithNetwork(profile->id, profile->name);
  }

  // The start sequence of a signed-in player: clock, record, friends.
  bool startNetworkPlayer() {
    bool done = false;
    bridge->loadGameInfo(
        [&] { bridge->loadGameMe([&] { bridge->loadGameFriends([&] { done = true; }); }); });
    return pumpUntil([&] { return done; });
  }

  // The first start's record, when the device has none.
  bool firstStart() {
    if (bridge->hasToken()) {
      bridge->makeMe();
      return true;
    }
    bool done = false;
    bridge->createMe([&] { done = true; });
    return pumpUntil([&] { return done; });
  }

  bool startGuest() {
    bridge->signInAsGuest();
    bool done = false;
    bridge->loadGameMe([&] {
      bridge->makeGuestRanking();
      done = true;
    });
    return pumpUntil([&] { return done; });
  }

  // Saves the record and waits for the backend's answer.
  bool save() {
    bool done = false;
    me()->save([&] { done = true; });
    return pumpUntil([&] { return done; });
  }

  eng::LocalStore store;
  PlayerAccount account;
  Slot slot;
  std::unique_ptr<ISocialNetwork> social;
  std::unique_ptr<MessengerExtension> messenger;
  std::unique_ptr<ParseExtension> bridge;
};

}  // namespace pairora::testing
