// The title page as the view of its sign-in: the buttons it shows, the logo's and the
// characters' entrance on the virtual clock, the idle jumps, the guest confirmation, and what
// closing the page ends.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Tween.h"
#include "engine/asset/BatchLoader.h"
#include "engine/display/Button.h"
#include "engine/display/Juggler.h"
#include "engine/display/Stage.h"
#include "engine/skeleton/SkeletonClock.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/toolkit/IPageManagable.h"
#include "game/ui/page/TitlePage.h"
#include "game/ui/window/NewConfirmWindow.h"
#include "game/ui/window/WindowTexts.h"
#include "tests/parse/FakeBackend.h"
#include "tests/signin/SignInRig.h"

namespace pairora::testing {
namespace {

struct RecordingManager : IPageManagable {
  std::vector<std::shared_ptr<Page>> opened;
  std::vector<std::shared_ptr<LoaderPanel>> windows;
  std::vector<bool> progress;
  void openPage(const std::shared_ptr<Page>& page) override { opened.push_back(page); }
  void openWindow(const std::shared_ptr<LoaderPanel>& w, std::optional<double>,
                  std::optional<double>, const std::string&, const std::string&) override {
    windows.push_back(w);
  }
  void showProgress(bool show) override { progress.push_back(show); }
};

class TitlePageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::tweens().killAll();
    stage = std::make_shared<eng::Stage>(1280, 720);
    next = std::make_shared<Page>(1280, 720, 1280, 720);
  }
  void TearDown() override {
    if (page) page->close();
    eng::tweens().killAll();
  }

  // Opens the page as the screen manager does: its files first, then onto the stage.
  void open(ParseExtension* bridge) {
    page = std::make_shared<TitlePage>(1280, 720, 1280, 720);
    page->setBridge(bridge);
    page->setAnimationClock(&clock);
    page->setNextPage(next);
    page->setPageManagable(&manager);
    bool loaded = false;
    page->load([&] { loaded = true; });
    for (int i = 0; i < 50 && !loaded; ++i) step(0);
    ASSERT_TRUE(loaded) << "the title's atlases did not load";
    stage->addChild(page);
    // The shared assets load, then the title comes on.
    for (int i = 0; i < 500 && !page->titleShown(); ++i) step(0);
    ASSERT_TRUE(page->titleShown());
  }
  void step(double dt) {
    eng::asset::pumpLoads();
    eng::timers().advance(dt);
    eng::tweens().advance(dt);
    clock.advanceTime(dt);
    eng::skeleton::clock().advanceTime(dt);
  }
  void run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60) step(1.0 / 60);
  }
  std::shared_ptr<eng::DisplayObject> named(const std::string& name) const {
    for (const auto& child : page->children())
      if (child->name() == name) return child;
    return nullptr;
  }
  bool shown(const std::string& name) const {
    auto o = named(name);
    return o && o->visible();
  }

  std::shared_ptr<eng::Stage> stage;
  std::shared_ptr<Page> next;
  std::shared_ptr<TitlePage> page;
  RecordingManager manager;
  eng::Juggler clock;
};

TEST_F(TitlePageTest, TheButtonsFollowTheSignInAndSitWhereTheyBelong) {
  Device device(freshFolder("device"), std::nullopt, nullptr);
  open(device.bridge.get());
  run(0.1);
  ASSERT_TRUE(page->signIn());
  EXPECT_EQ(page->signIn()->buttons(), TitleSignIn::Buttons::GuestOnly);
  EXPECT_TRUE(shown("guestButton"));
  EXPECT_FALSE(shown("facebookButton"));
  EXPECT_FALSE(shown("startButton"));
  // Guest 250 units right of centre, Facebook 250 left, both 70 above the bottom.
  EXPECT_FLOAT_EQ(named("guestButton")->x(), 640 + 250);
  EXPECT_FLOAT_EQ(named("facebookButton")->x(), 640 - 250);
  EXPECT_FLOAT_EQ(named("guestButton")->y(), 720 - 70);
  EXPECT_FLOAT_EQ(named("startButton")->x(), 640);
}

TEST_F(TitlePageTest, WithASignInInPlaceOnlyStartShows) {
  const auto folder = freshFolder("device");
  {
    Device before(folder, DevNetworkFile{{"1", "A"}, {}, ""}, nullptr);
    before.account.setDeviceRecord("DeviceRec1");
    before.signInToNetwork();
  }
  // A backend that is never asked: a device with a record and a sign-in needs nothing at start.
  FakeBackend server;
  ParseManager::destroy();
  ParseManager& parse =
      ParseManager::make(server.endpoint(), std::string(40, 'a'), std::string(40, 'b'));
  {
    Device device(folder, DevNetworkFile{{"1", "A"}, {}, ""}, &parse);
    open(device.bridge.get());
    run(0.1);
    EXPECT_EQ(page->signIn()->buttons(), TitleSignIn::Buttons::Start);
    EXPECT_TRUE(shown("startButton"));
    EXPECT_TRUE(shown("startButtonShadow"));
    EXPECT_FALSE(shown("facebookButton"));
    EXPECT_FALSE(shown("guestButton"));
    EXPECT_EQ(server.requests(), 0);
    page->close();
    page.reset();
  }
  ParseManager::destroy();
}

TEST_F(TitlePageTest, TheLogoDropsAndTheCharactersRiseOneAfterAnother) {
  Device device(freshFolder("device"), std::nullopt, nullptr);
  open(device.bridge.get());
  auto logo = named("title_logo");
  ASSERT_TRUE(logo);
  const float logoStart = logo->y();
  std::vector<std::shared_ptr<eng::DisplayObject>> characters;
  for (const char* n : {"wela_2", "rapa_2", "tobo_2", "kemi_2", "popo_2"}) {
    characters.push_back(named(n));
    ASSERT_TRUE(characters.back()) << n;
  }
  const float below = characters[0]->y();
  EXPECT_GT(below, 720) << "they start below the screen";
  run(0.2);
  EXPECT_FLOAT_EQ(logo->y(), logoStart) << "the logo waits 0.25 s";
  EXPECT_LT(characters[0]->y(), below) << "the first is rising";
  EXPECT_FLOAT_EQ(characters[2]->y(), below) << "the third starts at 0.2 s";
  run(0.7);  // 0.9 s: every entrance is over (the last ends at 0.8 s)
  EXPECT_FLOAT_EQ(logo->y(), 170);
  EXPECT_NEAR(logoStart, 170 - 480, 0.5);
  const float ground = 720 - 160;
  const int xs[] = {-360, -180, 0, 180, 360};
  const int lifts[] = {0, 40, 0, 40, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_FLOAT_EQ(characters[i]->x(), 640 + xs[i]) << i;
    EXPECT_FLOAT_EQ(characters[i]->y(), ground - lifts[i]) << i;
    EXPECT_NEAR(characters[i]->scaleX(), 0.9, 1e-6);
  }
}

TEST_F(TitlePageTest, FromTheSecondTickOnACharacterJumpsEverySecond) {
  Device device(freshFolder("device"), std::nullopt, nullptr);
  open(device.bridge.get());
  auto playing = [&] {
    int n = 0;
    for (const char* name : {"wela_2", "rapa_2", "tobo_2", "kemi_2", "popo_2"})
      n += std::static_pointer_cast<eng::MovieClip>(named(name))->isPlaying() ? 1 : 0;
    return n;
  };
  run(1.5);
  EXPECT_EQ(playing(), 0) << "the first tick starts nothing";
  run(0.55);  // just past the second tick
  EXPECT_EQ(playing(), 1);
}

TEST_F(TitlePageTest, TheGuestButtonAsksFirstAndYesOpensTheReadyPage) {
  Device device(freshFolder("device"), std::nullopt, nullptr);
  open(device.bridge.get());
  run(0.1);
  page->signIn()->guestPressed();
  ASSERT_EQ(manager.windows.size(), 1u);
  auto confirm = std::dynamic_pointer_cast<NewConfirmWindow>(manager.windows[0]);
  ASSERT_TRUE(confirm);
  EXPECT_EQ(confirm->text(), WindowTexts::GUEST_DATA_WARNING);
  EXPECT_TRUE(manager.opened.empty());
  stage->addChild(confirm);
  confirm->chooseYes();
  ASSERT_EQ(manager.opened.size(), 1u);
  EXPECT_EQ(manager.opened[0], next);
  ASSERT_TRUE(device.me());
  EXPECT_EQ(device.me()->user_id(), "guest");
  confirm->removeFromParent();
}

TEST_F(TitlePageTest, ClosingEndsTheTimerTheAnimationsAndTheSignIn) {
  Device device(freshFolder("device"), std::nullopt, nullptr);
  open(device.bridge.get());
  run(0.3);
  ASSERT_GT(clock.size(), 0u);
  page->signIn()->guestPressed();
  auto confirm = std::dynamic_pointer_cast<NewConfirmWindow>(manager.windows.at(0));
  page->close();
  EXPECT_EQ(page->signIn(), nullptr);
  EXPECT_EQ(clock.size(), 0u);
  for (const char* name : {"title_logo", "wela_2", "popo_2"})
    EXPECT_EQ(named(name), nullptr) << name << " is disposed";
  // The confirmation outlived the page: its yes no longer signs anyone in.
  stage->addChild(confirm);
  confirm->chooseYes();
  EXPECT_TRUE(manager.opened.empty());
  EXPECT_FALSE(device.me());
  confirm->removeFromParent();
  run(3);
}

}  // namespace
}  // namespace pairora::testing
