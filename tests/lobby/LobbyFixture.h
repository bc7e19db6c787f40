#pragma once
// The ready page on a stage of its own with the built package, a player of the test's choosing,
// and the screen manager's part recorded: the windows, pages and shops asked for. Frames run on
// the virtual clocks (loads, timers, tweens, the frame and skeleton clocks) and the game clock
// (Ticker) is moved by the test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/asset/BatchLoader.h"
#include "engine/core/Trace.h"
#include "engine/display/Stage.h"
#include "engine/skeleton/SkeletonClock.h"
#include "engine/time/Clock.h"
#include "engine/time/Timer.h"
#include "game/conf/Settings.h"
#include "game/core/manager/Ticker.h"
#include "game/data/GameInfo.h"
#include "game/log/FacebookMe.h"
#include "game/manager/GameManager.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/manager/media/SoundManager.h"
#include "game/toolkit/IPageManagable.h"
#include "game/ui/page/ReadyPage.h"
#include "game/ui/window/Window.h"

namespace pairora::test {

// What the page asks of the screen manager, recorded.
struct LobbyManager : IPageManagable {
  std::vector<std::shared_ptr<Page>> pages;
  std::vector<std::shared_ptr<LoaderPanel>> windows;
  bool progress = false;
  int progressShown = 0;
  void openPage(const std::shared_ptr<Page>& page) override { pages.push_back(page); }
  void openWindow(const std::shared_ptr<LoaderPanel>& window, std::optional<double>,
                  std::optional<double>, const std::string&, const std::string&) override {
    windows.push_back(window);
  }
  void onButtonTouchBegan(eng::TouchEvent& e) override {
    SoundManager::current().playEffect("click");
    e.stopPropagation();
  }
  void showProgress(bool show) override {
    progress = show;
    progressShown += show ? 1 : 0;
  }
  // The text of the last window opened ("" for none).
  std::string lastWindowText() const {
    if (windows.empty()) return "";
    auto* w = dynamic_cast<Window*>(windows.back().get());
    return w ? w->shownText() : "";
  }
};

inline void step(eng::Stage& stage, double dt) {
  eng::asset::pumpLoads();
  eng::advanceClock(dt);
  eng::timers().advance(dt);
  eng::tweens().advance(dt);
  stage.advanceTime(dt);
  GameManager::current().animationClock().advanceTime(dt);
  eng::skeleton::clock().advanceTime(dt);
}

class LobbyFixture : public ::testing::Test {
 protected:
  static constexpr long long NOW = 1700000000;

  static void SetUpTestSuite() {
    auto stage = std::make_shared<eng::Stage>(1280, 720);
    bool sounds = false, shared = false;
    GameAssetManager::current().loadSounds([&sounds] { sounds = true; });
    GameAssetManager::current().loadAssets([&shared] { shared = true; });
    GameAssetManager::current().loadBG_2();
    for (int i = 0; i < 20 && !(sounds && shared); ++i) step(*stage, 0);
  }

  void SetUp() override {
    GameInfo::make();
    eng::tweens().killAll();
    eng::trace::setEnabled(true);
    eng::trace::drain();
    Settings settings = Settings::current();
    settings.graph_url = graphUrl();
    Settings::install(settings);
    Ticker::current().setInitialTime(static_cast<std::int32_t>(NOW));
    stage_ = std::make_shared<eng::Stage>(1280, 720);
    page_ = std::make_shared<ReadyPage>(1280, 720, 1280, 720);
    page_->setPageManagable(&manager_);
    next_ = std::make_shared<Page>(1280, 720, 1280, 720);
    page_->setNextPage(next_);
    page_->setServices(services(), parse());
  }

  void TearDown() override {
    if (page_) page_->close();
    page_.reset();
    eng::tweens().killAll();
    eng::trace::setEnabled(false);
  }

  // The Graph endpoint of the profile pictures ("" for none).
  virtual std::string graphUrl() const { return ""; }
  virtual ParseManager* parse() { return nullptr; }

  LobbyServices services() {
    LobbyServices s;
    s.player = [this] { return me; };
    s.openGuestAlert = [this] { ++guestAlerts; };
    s.openShop = [this](const std::string& name, const std::vector<Sale>&) {
      shops.push_back(name);
    };
    s.openCharacterWindow = [this] { ++characterWindows; };
    s.openSettingWindow = [this] { ++settingWindows; };
    s.openPlayerUpgrade = [this](int level, const eng::TexturePtr&, std::string text, int price,
                                 std::function<void()> yes) {
      upgrade = Upgrade{level, std::move(text), price, std::move(yes)};
    };
    s.openCharacterUpgrade = [this](CharacterLogPtr log, std::function<void()> yes, AssetHelper*) {
      characterUpgrade = std::move(yes);
      characterUpgradeLog = std::move(log);
    };
    s.exitGame = [this] { ++exits; };
    s.animationClock = &GameManager::current().animationClock();
    return s;
  }

  // A signed-in player with a backend id and user id.
  std::shared_ptr<FacebookMe> signIn(const std::string& id = "me-record") {
    me = FacebookMe::makeFirstRun(id);
    me->set_user_id("u-me");
    me->set_nickname("Me");
    me->appFriendIndex.add(std::make_shared<FacebookGameFriend>("u-me", 0, 0, "Me"));
    return me;
  }
  FacebookGameFriendPtr addFriend(const std::string& userId, long long score,
                                  bool blocked = false) {
    auto row =
        std::make_shared<FacebookGameFriend>(userId, 0, 0, "Friend " + userId, blocked, 0, score);
    row->setId("rec-" + userId);
    me->appFriendIndex.add(row);
    return row;
  }

  // Opens the page as the screen manager does: its atlases first, then onto the stage.
  void open() {
    bool loaded = false;
    page_->load([&loaded] { loaded = true; });
    for (int i = 0; i < 20 && !loaded; ++i) step(*stage_, 0);
    ASSERT_TRUE(loaded) << "the ready atlases did not load";
    stage_->addChild(page_);
    frames(2);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) step(*stage_, 1.0 / 60);
  }
  // Moves the game clock on by whole seconds, a tick for each.
  void seconds(int n) {
    for (int i = 0; i < n; ++i) {
      Ticker& t = Ticker::current();
      t.setElapsedTime(t.elapsedTime() + 1);
    }
  }
  void setClock(long long now) { Ticker::current().setInitialTime(static_cast<std::int32_t>(now)); }

  // A finger down and up on the centre of an object as drawn (what lies on top there gets it).
  void tapOn(const eng::DisplayObjectPtr& object) {
    ASSERT_TRUE(object);
    const eng::Rect b = object->getBounds(nullptr);
    tap(b.x + b.width / 2, b.y + b.height / 2);
  }
  void tap(float x, float y) {
    stage_->processTouch(1, eng::TouchPhase::Began, x, y);
    frames(1);
    stage_->processTouch(1, eng::TouchPhase::Ended, x, y);
    frames(1);
  }

  // Effects played since the last call.
  static std::vector<std::string> sounds() {
    std::vector<std::string> names;
    for (const auto& e : eng::trace::drain())
      if (e.value("kind", "") == "sound" && e.value("type", "") == "effect")
        names.push_back(e.value("name", ""));
    return names;
  }

  struct Upgrade {
    int level;
    std::string text;
    int price;
    std::function<void()> yes;
  };

  std::shared_ptr<eng::Stage> stage_;
  std::shared_ptr<ReadyPage> page_;
  std::shared_ptr<Page> next_;  // the game page's place
  LobbyManager manager_;
  std::shared_ptr<FacebookMe> me;
  int guestAlerts = 0, characterWindows = 0, settingWindows = 0, exits = 0;
  std::vector<std::string> shops;
  std::optional<Upgrade> upgrade;
  std::function<void()> characterUpgrade;
  CharacterLogPtr characterUpgradeLog;
};

}  // namespace pairora::test
