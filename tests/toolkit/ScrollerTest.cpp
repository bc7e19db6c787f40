#include <gtest/gtest.h>

#include "engine/anim/Tween.h"
#include "engine/display/Stage.h"
#include "engine/display/TouchEvent.h"
#include "game/toolkit/ListSymbol.h"
#include "game/toolkit/Scroller.h"

namespace pairora {
namespace {

struct Row : ListSymbol, ILoadableSymbol {
  Row() : ListSymbol(400, 100) {}
  int loads = 0;
  void load() override { ++loads; }
};

class ScrollerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::tweens().killAll();
    stage = std::make_shared<eng::Stage>(1280, 720);
    scroller = std::make_shared<Scroller>(400, 300, ScrollerDirection::VERTICAL, 1, 0, 0);
    stage->addChild(scroller);
  }
  void TearDown() override { eng::tweens().killAll(); }

  void fill(int rows) {
    for (int i = 0; i < rows; ++i) scroller->addSymbol(std::make_shared<Row>());
  }
  float listY() const { return scroller->content()->y(); }
  // A drag along y through the given points, then the finger lifts at the last one.
  void drag(std::initializer_list<float> ys) {
    auto it = ys.begin();
    stage->processTouch(1, eng::TouchPhase::Began, 100, *it);
    float last = *it;
    for (++it; it != ys.end(); ++it) {
      stage->processTouch(1, eng::TouchPhase::Moved, 100, *it);
      last = *it;
    }
    stage->processTouch(1, eng::TouchPhase::Ended, 100, last);
  }

  std::shared_ptr<eng::Stage> stage;
  std::shared_ptr<Scroller> scroller;
};

TEST_F(ScrollerTest, AMoveOfFourUnitsOrLessIsATap) {
  fill(10);
  drag({100, 103, 104, 100 + 4});
  EXPECT_FALSE(scroller->scrolled());
  EXPECT_EQ(listY(), 0);
  eng::tweens().advance(1);
  EXPECT_EQ(listY(), 0);
}

TEST_F(ScrollerTest, TheListFollowsTheFingerAfterTheThresholdWithoutLosingIt) {
  fill(10);
  stage->processTouch(1, eng::TouchPhase::Began, 100, 200);
  stage->processTouch(1, eng::TouchPhase::Moved, 100, 194);  // past 4 units: dragging, no move yet
  EXPECT_TRUE(scroller->scrolled());
  EXPECT_EQ(listY(), 0);
  stage->processTouch(1, eng::TouchPhase::Moved, 100, 150);
  EXPECT_EQ(listY(), -50);
  stage->processTouch(1, eng::TouchPhase::Moved, 100,
                      -2000);  // beyond the end: a quarter more at most
  EXPECT_EQ(listY(), 300 - 1000 - 75);
  stage->processTouch(1, eng::TouchPhase::Ended, 100, -2000);
}

TEST_F(ScrollerTest, PullingPastTheStartStopsAtAQuarterAndSnapsBackInHalfASecond) {
  fill(10);
  stage->processTouch(1, eng::TouchPhase::Began, 100, 50);
  stage->processTouch(1, eng::TouchPhase::Moved, 100, 56);
  stage->processTouch(1, eng::TouchPhase::Moved, 100, 250);
  EXPECT_EQ(listY(), 75);
  stage->processTouch(1, eng::TouchPhase::Ended, 100, 250);
  eng::tweens().advance(0.25);
  EXPECT_GT(listY(), 0);
  EXPECT_LT(listY(), 75);
  eng::tweens().advance(0.25);
  EXPECT_EQ(listY(), 0);
}

TEST_F(ScrollerTest, ReleaseFlingsByOneAndAQuarterOfNineTimesTheLastMovement) {
  struct Case {
    float lastStep;  // movement of the last event before lifting
    float expected;  // list position once the tween (if any) is over
  };
  const Case cases[] = {
      {-5, -215 - 56},  // v = -45, 1.25 v = -56.25
      {-4, -214},       // under 5 units and inside the bounds: rests where the finger left it
      {-10, -220 - 112},
      {-100, -700},  // clamped to the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastStep);
    scroller->clear();
    fill(10);
    scroller->content()->setY(-200);
    const float downAt = 250;
    const float afterThreshold = downAt - 10;
    drag({downAt, afterThreshold, afterThreshold + c.lastStep + 0});
    // The drag step put the list at -200 - 10 + lastStep.
    eng::tweens().advance(0.5);
    EXPECT_EQ(listY(), c.expected);
  }
}

TEST_F(ScrollerTest, AListShorterThanTheViewportAlwaysSnapsBackToTheStart) {
  fill(2);
  for (float to : {400.0f, -400.0f}) {
    drag({150, 150 + to / 40, 150 + to / 2, 150 + to});
    eng::tweens().advance(0.5);
    EXPECT_EQ(listY(), 0) << to;
  }
}

TEST_F(ScrollerTest, TwoFingersNeitherDragNorFling) {
  fill(10);
  auto touchAt = [&](int id, eng::TouchPhase phase, float y) {
    eng::Touch t;
    t.id = id;
    t.phase = phase;
    t.globalX = t.previousGlobalX = 100;
    t.globalY = y;
    t.previousGlobalY = y + 20;
    t.setTarget(scroller);
    return t;
  };
  for (auto phase : {eng::TouchPhase::Began, eng::TouchPhase::Moved, eng::TouchPhase::Moved,
                     eng::TouchPhase::Ended}) {
    eng::TouchEvent event({touchAt(1, phase, 100), touchAt(2, phase, 100)});
    scroller->dispatchEvent(event);
  }
  eng::tweens().advance(1);
  EXPECT_FALSE(scroller->scrolled());
  EXPECT_EQ(listY(), 0);
}

TEST_F(ScrollerTest, EntriesOutsideTheViewportAreHiddenAndThoseInsideLoaded) {
  fill(10);
  auto row = [&](int i) { return std::static_pointer_cast<Row>(scroller->findSymbolAt(i)); };
  EXPECT_TRUE(row(2)->visible());
  EXPECT_FALSE(row(3)->visible());  // touching the edge is outside
  EXPECT_EQ(row(0)->loads, 0);      // adding gives visibility only

  scroller->content()->setY(-250);
  scroller->hideOutSymbols();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(row(i)->visible(), i >= 2 && i <= 5) << i;
  EXPECT_EQ(row(3)->loads, 1);
  EXPECT_EQ(row(0)->loads, 0);
  scroller->hideOutSymbols();
  EXPECT_EQ(row(3)->loads, 2);  // each time it is found visible

  // Leaving the stage takes the entries out without disposing them; clear() resets the offset.
  auto kept = row(0);
  scroller->removeFromParent();
  EXPECT_EQ(scroller->content()->numChildren(), 0);
  EXPECT_FALSE(kept->isDisposed());
  EXPECT_EQ(listY(), -250);
  scroller->clear();
  EXPECT_EQ(listY(), 0);
}

}  // namespace
}  // namespace pairora
