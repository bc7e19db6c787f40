#include <gtest/gtest.h>

#include "engine/anim/Tween.h"
#include "game/toolkit/Gage.h"

namespace pairora {
namespace {

struct CountingGage : Gage {
  using Gage::Gage;
  int updates = 0;
  void update() override { ++updates; }
};

class GageTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::tweens().killAll(); }
  void TearDown() override { eng::tweens().killAll(); }
};

TEST_F(GageTest, TheShownValueRunsLinearlyToTheNewValue) {
  CountingGage gage(100, 20);
  gage.reset(50);
  EXPECT_EQ(gage.currentValue(), 50);
  eng::tweens().advance(0.1);
  EXPECT_DOUBLE_EQ(gage.showingValue, 25);
  EXPECT_GT(gage.updates, 0);
  eng::tweens().advance(0.1);
  EXPECT_DOUBLE_EQ(gage.showingValue, 50);
}

TEST_F(GageTest, AResetDuringATweenContinuesFromTheShownValue) {
  CountingGage gage(100, 20);
  gage.reset(50);
  eng::tweens().advance(0.1);
  gage.reset(0);  // from 25, not from 50
  eng::tweens().advance(0.1);
  EXPECT_DOUBLE_EQ(gage.showingValue, 12.5);
  eng::tweens().advance(0.1);
  EXPECT_DOUBLE_EQ(gage.showingValue, 0);
}

TEST_F(GageTest, AJumpUpdatesOnceAndTheDurationCanChange) {
  CountingGage gage(100, 20);
  gage.reset(10, false);
  EXPECT_EQ(gage.showingValue, 10);
  EXPECT_EQ(gage.updates, 1);
  eng::tweens().advance(1);
  EXPECT_EQ(gage.updates, 1);

  gage.setTweenDuration(1);
  gage.reset(20);
  eng::tweens().advance(0.5);
  EXPECT_DOUBLE_EQ(gage.showingValue, 15);
  eng::tweens().advance(0.5);
  EXPECT_DOUBLE_EQ(gage.showingValue, 20);
}

TEST_F(GageTest, AGaugeDestroyedWhileMovingStopsItsTween) {
  {
    CountingGage gage(100, 20);
    gage.reset(50);
  }
  eng::tweens().advance(0.2);  // must not reach the gone gauge
  EXPECT_EQ(eng::tweens().count(), 0u);
}

}  // namespace
}  // namespace pairora
