#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/display/Button.h"
#include "engine/display/Image.h"
#include "engine/display/Stage.h"
#include "game/toolkit/EventManager.h"

namespace pairora {
namespace {

class EventManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EventManager::current().removeAllTarget();
    stage = std::make_shared<eng::Stage>(1280, 720);
    face = eng::Texture::fromPixels(eng::Pixels(100, 50));
  }
  void TearDown() override { EventManager::current().removeAllTarget(); }
  void tap(float x, float y, float upX, float upY) {
    stage->processTouch(1, eng::TouchPhase::Began, x, y);
    stage->processTouch(1, eng::TouchPhase::Moved, (x + upX) / 2, (y + upY) / 2);
    stage->processTouch(1, eng::TouchPhase::Ended, upX, upY);
  }
  std::shared_ptr<eng::Stage> stage;
  eng::TexturePtr face;
  std::vector<std::string> calls;
  eng::Connections wired;  // the owner's connections, as a panel keeps them
};

TEST_F(EventManagerTest, AButtonTriggersOnlyWhenTheFingerStaysOnIt) {
  auto button = stage->addChild(std::make_shared<eng::Button>(face));
  EventManager::current().addTouchEvent_3(wired, *button,
                                          [&](eng::Event&) { calls.push_back("select"); });
  tap(50, 25, 52, 26);
  EXPECT_EQ(calls, (std::vector<std::string>{"select"}));
  tap(50, 25, 900, 600);  // dragged well away before lifting
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EventManagerTest, TheCallbacksEndWithTheirOwnersConnections) {
  auto button = stage->addChild(std::make_shared<eng::Button>(face));
  {
    eng::Connections owner;
    EventManager::current().addTouchEvent_3(
        owner, *button, [&](eng::Event&) { calls.push_back("select"); },
        [&](eng::TouchEvent&) { calls.push_back("began"); });
    tap(50, 25, 52, 26);
    EXPECT_EQ(owner.size(), 2u);
  }  // the owner is gone, the button is still on the stage
  tap(50, 25, 52, 26);
  EXPECT_EQ(calls, (std::vector<std::string>{"began", "select"}));
}

TEST_F(EventManagerTest, PhaseFunctionsSeeTheFirstTouchAndPlainObjectsNeverTrigger) {
  auto image = stage->addChild(std::make_shared<eng::Image>(face));
  EventManager::current().addTouchEvent_3(
      wired, *image, [&](eng::Event&) { calls.push_back("select"); },
      [&](eng::TouchEvent&) { calls.push_back("began"); },
      [&](eng::TouchEvent&) { calls.push_back("ended"); },
      [&](eng::TouchEvent&) { calls.push_back("moved"); });
  tap(10, 10, 12, 12);
  EXPECT_EQ(calls, (std::vector<std::string>{"began", "moved", "ended"}));
}

TEST_F(EventManagerTest, TheAllowListLimitsDelivery) {
  auto listed = stage->addChild(std::make_shared<eng::Button>(face));
  auto other = stage->addChild(std::make_shared<eng::Button>(face));
  other->setX(200);
  EventManager::current().addTouchEvent_3(wired, *listed,
                                          [&](eng::Event&) { calls.push_back("listed"); });
  EventManager::current().addTouchEvent_3(wired, *other,
                                          [&](eng::Event&) { calls.push_back("other"); });
  EventManager::current().addTarget(listed.get());
  EventManager::current().addTarget(listed.get());
  EXPECT_EQ(EventManager::current().targets().size(), 1u);
  tap(10, 10, 10, 10);
  tap(210, 10, 210, 10);
  EXPECT_EQ(calls, (std::vector<std::string>{"listed"}));
  EventManager::current().removeAllTarget();
  tap(210, 10, 210, 10);
  EXPECT_EQ(calls.back(), "other");
}

}  // namespace
}  // namespace pairora
