#include <gtest/gtest.h>

#include "engine/anim/Tween.h"
#include "engine/display/Stage.h"
#include "game/core/manager/Ticker.h"
#include "game/log/FacebookMe.h"
#include "game/manager/GameManager.h"
#include "game/manager/Main.h"
#include "game/manager/Pairora2.h"
#include "game/manager/UIManager.h"
#include "game/toolkit/Viewport.h"

namespace pairora {
namespace {

class MainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UIManager::current().reset();
    GameManager::current().logout();
    Ticker::current().setInitialTime(5000);
    eng::tweens().killAll();
    if (eng::tweens().pausedAll()) eng::tweens().resumeAll();
  }
  void TearDown() override {
    UIManager::current().reset();
    GameManager::current().logout();
    if (eng::tweens().pausedAll()) eng::tweens().resumeAll();
  }
};

TEST_F(MainTest, FontsAndSoundsInEitherOrderStartTheScreensExactlyOnce) {
  for (bool fontsFirst : {true, false}) {
    SCOPED_TRACE(fontsFirst);
    UIManager::current().reset();
    auto main = std::make_shared<Main>();
    EXPECT_EQ(Main::current(), main.get());
    if (fontsFirst) {
      main->fontsLoaded();
      EXPECT_FALSE(UIManager::current().started());
      main->soundsLoaded();
    } else {
      main->soundsLoaded();
      EXPECT_FALSE(UIManager::current().started());
      main->fontsLoaded();
    }
    EXPECT_TRUE(UIManager::current().started());
    EXPECT_EQ(UIManager::current().main(), main.get());
    main->fontsLoaded();  // a late repeat starts nothing more
    main->soundsLoaded();
    EXPECT_EQ(main->numChildren(), 2);
  }
}

TEST_F(MainTest, FramesMoveTheGameClockOnlyWhileAPlayerIsSignedIn) {
  Main main;
  main.frame(3);
  EXPECT_EQ(Ticker::current().currentTime(), 5000);
  EXPECT_EQ(Ticker::current().elapsedTime(), 0);

  GameManager::current().setMe(FacebookMe::make("me"));
  main.frame(0.5);
  main.frame(2.7);
  EXPECT_EQ(Ticker::current().currentTime(), 5003);

  const double before = GameManager::current().animationClock().elapsedTime();
  main.frame(0.25);
  EXPECT_DOUBLE_EQ(GameManager::current().animationClock().elapsedTime(), before + 0.25);

  GameManager::current().logout();
  main.frame(5);
  EXPECT_EQ(Ticker::current().currentTime(), 5003);
}

TEST_F(MainTest, TheBackgroundStopsFramesAndTweensUntilActiveAgain) {
  auto stage = std::make_shared<eng::Stage>(1280, 720);
  auto main = stage->addChild(std::make_shared<Main>());
  ASSERT_TRUE(main->frameHandlerRegistered());
  GameManager::current().setMe(FacebookMe::make("me"));

  main->disable();
  EXPECT_FALSE(main->frameHandlerRegistered());
  EXPECT_TRUE(eng::tweens().pausedAll());
  stage->advanceTime(3);
  EXPECT_EQ(Ticker::current().currentTime(), 5000);  // the clock lags by the time away

  main->enable();
  EXPECT_TRUE(main->frameHandlerRegistered());
  EXPECT_FALSE(eng::tweens().pausedAll());
  stage->advanceTime(1);
  EXPECT_EQ(Ticker::current().currentTime(), 5001);
  main->removeFromParent();
}

TEST_F(MainTest, ASoftwareRendererHalvesTheFrameRate) {
  struct Case {
    const char* description;
    double fps;
  };
  const Case cases[] = {{"software", 30}, {"Software Renderer", 30}, {"SOFTWARE", 30},
                        {"opengl", 60},   {"direct3d11", 60},        {"", 60}};
  for (const Case& c : cases)
    EXPECT_EQ(Pairora2::frameRateFor(c.description), c.fps) << c.description;
}

}  // namespace
}  // namespace pairora
