// What the title page offers and does, on the sign-in flow alone (TitleSignIn) with a view
// that notes what it is asked to show.
#include <gtest/gtest.h>

#include <ctime>
#include <nlohmann/json.hpp>

#include "engine/time/Clock.h"
#include "game/core/manager/Ticker.h"
#include "game/signin/TitleSignIn.h"
#include "tests/parse/FakeBackend.h"
#include "tests/parse/ParseStack.h"
#include "tests/signin/SignInRig.h"

namespace pairora::testing {
namespace {

using Buttons = TitleSignIn::Buttons;

struct NotingView {
  std::vector<Buttons> buttons;
  std::vector<bool> progress;
  std::function<void()> guestYes;  // the open confirmation's yes
  int confirmations = 0;
  int alerts = 0;
  std::function<void()> retry;
  int readyPages = 0;
  bool titleShown = false;

  TitleSignIn::View view() {
    TitleSignIn::View v;
    v.showTitle = [this] { titleShown = true; };
    v.showButtons = [this](Buttons b) { buttons.push_back(b); };
    v.showProgress = [this](bool on) { progress.push_back(on); };
    v.confirmGuest = [this](std::function<void()> yes) {
      ++confirmations;
      guestYes = std::move(yes);
    };
    v.alertConnection = [this](std::function<void()> again) {
      ++alerts;
      retry = std::move(again);
    };
    v.openReadyPage = [this] { ++readyPages; };
    return v;
  }
  Buttons now() const { return buttons.empty() ? Buttons::None : buttons.back(); }
};

// A social network whose kept sign-in the network no longer accepts (an expired token).
struct ExpiredNetwork : NoSocialNetwork {
  bool in = true;
  bool available() const override { return true; }
  bool supportsFacebook() const override { return true; }
  bool signedIn() const override { return in; }
  void signOut() override { in = false; }
};

class TitleSignInTest : public ParseStackTest {
 protected:
  void TearDown() override {
    eng::setDeviceClock(nullptr);
    ParseStackTest::TearDown();
  }
  DevPeople people() { return publishedPeople(stack); }
};

TEST(TitleSignInOfflineTest, NoBackendOrNoSocialNetworkOffersTheGuestOnly) {
  Device device(freshFolder("device"), DevNetworkFile{{"1", "A"}, {}, ""}, nullptr);
  NotingView view;
  TitleSignIn flow(*device.bridge, view.view(), "");
  flow.open();
  EXPECT_TRUE(view.titleShown);
  EXPECT_EQ(view.now(), Buttons::GuestOnly) << "a network player needs a backend";
  EXPECT_FALSE(device.bridge->hasToken());

  flow.guestPressed();
  ASSERT_EQ(view.confirmations, 1);
  view.guestYes();
  EXPECT_EQ(view.readyPages, 1);
  ASSERT_TRUE(device.me());
  EXPECT_EQ(device.me()->user_id(), "guest");
  EXPECT_TRUE(flow.guest());
}

TEST_F(TitleSignInTest, NoSignInButtonBeforeTheFirstRecordIsAnswered) {
  FakeBackend server;
  server.hold();
  ParseManager& held = makeClient(server.endpoint());
  Device device(freshFolder("device"), DevNetworkFile{{"1", "A"}, {}, ""}, &held);
  NotingView view;
  TitleSignIn flow(*device.bridge, view.view(), "");
  flow.open();
  ASSERT_TRUE(pumpUntil([&] { return server.requests() == 1; }));
  frames(30);
  EXPECT_EQ(view.now(), Buttons::None);
  EXPECT_FALSE(view.titleShown);
  EXPECT_EQ(view.progress, std::vector<bool>{true});
  EXPECT_FALSE(device.bridge->hasToken());
  flow.guestPressed();
  EXPECT_EQ(view.confirmations, 0) << "no guest before the record exists";
}

TEST_F(TitleSignInTest, AFailedFirstRecordAlertsAndTriesAgainOnOk) {
  FakeBackend server;
  server.answer(400, R"({"code":119,"error":"refused"})");
  ParseManager& refusing = makeClient(server.endpoint());
  Device device(freshFolder("device"), DevNetworkFile{{"1", "A"}, {}, ""}, &refusing);
  // Signed in already: the stand-in answers every request alike, the create is what fails.
  device.account.setSession(PlayerAccount::DEVICE_USER, "r:stand-in", "StandInUser");
  NotingView view;
  TitleSignIn flow(*device.bridge, view.view(), "");
  flow.open();
  ASSERT_TRUE(pumpUntil([&] { return view.alerts == 1; }));
  EXPECT_EQ(view.now(), Buttons::None);
  EXPECT_EQ(view.progress, (std::vector<bool>{true, false}));
  server.answer(
      200, R"([{"success":{"objectId":"FirstRec01","createdAt":"2024-01-01T00:00:00.000Z"}}])");
  view.retry();
  ASSERT_TRUE(pumpUntil([&] { return view.now() == Buttons::FacebookAndGuest; }));
  EXPECT_EQ(device.account.deviceRecordId(), "FirstRec01");
}

TEST_F(TitleSignInTest, TheFirstStartCreatesTheRecordThenOffersBothSignIns) {
  Device device(freshFolder("device"), people().aliceNetwork(), &parse());
  NotingView view;
  TitleSignIn flow(*device.bridge, view.view(), "123456789012345");
  flow.open();
  ASSERT_TRUE(pumpUntil([&] { return view.now() != Buttons::None; }));
  EXPECT_EQ(view.now(), Buttons::FacebookAndGuest);
  EXPECT_TRUE(device.bridge->hasToken());
  EXPECT_EQ(view.progress, (std::vector<bool>{true, false}));

  // A device that holds a record id never creates one at start.
  Device again(device.store.file().parent_path(), people().aliceNetwork(), &parse());
  const std::string id = again.account.deviceRecordId();
  NotingView second;
  TitleSignIn flow2(*again.bridge, second.view(), "");
  flow2.open();
  EXPECT_EQ(second.now(), Buttons::FacebookAndGuest) << "at once, no request";
  EXPECT_TRUE(second.progress.empty());
  EXPECT_EQ(again.account.deviceRecordId(), id);
}

TEST_F(TitleSignInTest, DecliningTheGuestConfirmationChangesNothing) {
  Device device(freshFolder("device"), people().aliceNetwork(), &parse());
  device.account.setDeviceRecord("DeviceRec1");
  NotingView view;
  TitleSignIn flow(*device.bridge, view.view(), "");
  flow.open();
  const auto before = view.buttons;
  const auto record = device.me();
  flow.guestPressed();
  ASSERT_EQ(view.confirmations, 1);
  view.guestYes = nullptr;  // the player said no: the window closes, yes never runs
  frames(5);
  EXPECT_EQ(view.buttons, before);
  EXPECT_EQ(device.me(), record);
  EXPECT_FALSE(flow.guest());
  EXPECT_FALSE(device.account.signedIn());
  EXPECT_EQ(device.account.deviceRecordId(), "DeviceRec1");
  EXPECT_EQ(view.readyPages, 0);
}

TEST_F(TitleSignInTest, WithABackendTheGuestAndTheSignedInPlayerPlayOnTheServersClock) {
  // A device clock far from the server's, so the two cannot be confused.
  eng::setDeviceClock([] { return 86400.75; });
  const DevPeople p = people();
  Device guest(freshFolder("guest"), p.aliceNetwork(), &parse());
  NotingView view;
  TitleSignIn flow(*guest.bridge, view.view(), "");
  flow.open();
  ASSERT_TRUE(pumpUntil([&] { return view.now() == Buttons::FacebookAndGuest; }));
  flow.guestPressed();
  view.guestYes();
  ASSERT_TRUE(pumpUntil([&] { return view.readyPages == 1; }));
  // The guest's record is the backend's: its refills and gifts are timed by the server.
  const auto guestWall = static_cast<long long>(std::time(nullptr));
  EXPECT_NEAR(static_cast<double>(Ticker::current().initialTime()), static_cast<double>(guestWall),
              5);
  EXPECT_TRUE(flow.recordLoaded());
  EXPECT_EQ(guest.me()->id(), guest.account.deviceRecordId());

  Device player(freshFolder("player"), p.aliceNetwork(), &parse());
  NotingView view2;
  TitleSignIn flow2(*player.bridge, view2.view(), "");
  flow2.open();
  ASSERT_TRUE(pumpUntil([&] { return view2.now() == Buttons::FacebookAndGuest; }));
  flow2.facebookPressed();
  ASSERT_TRUE(pumpUntil([&] { return view2.now() == Buttons::Start; }));
  ASSERT_TRUE(flow2.profile());
  EXPECT_EQ(flow2.profile()->name, "Alice");
  flow2.startPressed();
  ASSERT_TRUE(pumpUntil([&] { return view2.readyPages == 1; }));
  const auto wall = static_cast<long long>(std::time(nullptr));
  EXPECT_NEAR(static_cast<double>(Ticker::current().initialTime()), static_cast<double>(wall), 5);
  EXPECT_EQ(player.me()->user_id(), p.alice);
  EXPECT_TRUE(player.me()->appFriendIndex.findByKey(p.bob));
  // Pressing start again after the page moved on does nothing.
  flow2.startPressed();
  frames(5);
  EXPECT_EQ(view2.readyPages, 1);
}

TEST_F(TitleSignInTest, ASignInAlreadyInPlaceShowsOnlyStart) {
  const DevPeople p = people();
  const auto folder = freshFolder("device");
  {
    Device device(folder, p.aliceNetwork(), &parse());
    device.account.setDeviceRecord("DeviceRec1");
    device.signInToNetwork();
  }
  Device device(folder, p.aliceNetwork(), &parse());
  NotingView view;
  TitleSignIn flow(*device.bridge, view.view(), "");
  flow.open();
  ASSERT_TRUE(pumpUntil([&] { return view.now() != Buttons::None; }));
  EXPECT_EQ(view.buttons, (std::vector<Buttons>{Buttons::None, Buttons::Start}));
  flow.guestPressed();
  flow.facebookPressed();
  EXPECT_EQ(view.confirmations, 0) << "only start is offered";
}

TEST(TitleSignInExpiredTest, AKeptSignInTheNetworkRefusesOffersBothAgain) {
  eng::LocalStore store("com.lumo.pairora", freshFolder("store"));
  store.set("id", "DeviceRec1");
  PlayerAccount account(store);
  PlayerSlot slot;
  ExpiredNetwork social;
  MessengerExtension messenger(social, account, slot, nullptr);
  FakeBackend server;  // never asked
  ParseManager::destroy();
  ParseManager& parse =
      ParseManager::make(server.endpoint(), std::string(40, 'a'), std::string(40, 'b'));
  ParseExtension bridge(&parse, account, slot, social, messenger);
  NotingView view;
  TitleSignIn flow(bridge, view.view(), "");
  flow.open();
  frames(3);
  EXPECT_EQ(view.now(), Buttons::FacebookAndGuest);
  EXPECT_FALSE(social.in) << "the dead sign-in is dropped";
  EXPECT_EQ(server.requests(), 0);
  ParseManager::destroy();
}

TEST_F(TitleSignInTest, TheFlowsAnswersEndWithIt) {
  Device device(freshFolder("device"), people().aliceNetwork(), &parse());
  auto view = std::make_unique<NotingView>();
  auto flow = std::make_unique<TitleSignIn>(*device.bridge, view->view(), "");
  flow->open();
  flow.reset();  // the page closed while the first record was being created
  view.reset();
  settle();
  frames(5);  // nothing reaches the gone view (the sanitizer would tell)
  EXPECT_TRUE(device.bridge->hasToken()) << "the record itself is still stored";
}

}  // namespace
}  // namespace pairora::testing
