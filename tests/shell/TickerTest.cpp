#include <gtest/gtest.h>

#include "game/core/manager/Ticker.h"

namespace pairora {
namespace {

struct CountingTickable : ITickable {
  int ticks = 0;
  void tick() override { ++ticks; }
};

class TickerTest : public ::testing::Test {
 protected:
  void SetUp() override { ticker.setInitialTime(1000); }
  void TearDown() override {
    ticker.remove(&a);
    ticker.remove(&b);
  }
  Ticker& ticker = Ticker::current();
  CountingTickable a, b;
  eng::Connections registrations;
};

TEST_F(TickerTest, FramesMoveTheClockAndTickAtMostOncePerFrame) {
  struct Case {
    double startElapsed;
    double frame;
    int expectedTime;
    int expectedTicks;
  };
  const Case cases[] = {
      {0.5, 2.7, 1003, 1},    // a long frame crosses three seconds, one tick
      {0.0, 0.999, 1000, 0},  // a fraction does not count
      {0.5, 0.5, 1001, 1},   {0.0, 1.0, 1001, 1},
      {1.2, 0.5, 1001, 0},  // still inside the second already ticked
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "start " << c.startElapsed << " frame " << c.frame);
    ticker.setInitialTime(1000);
    ticker.setElapsedTime(c.startElapsed);
    registrations += ticker.add(&a, false);
    a.ticks = 0;
    ticker.setElapsedTime(ticker.elapsedTime() + c.frame);
    EXPECT_EQ(ticker.currentTime(), c.expectedTime);
    EXPECT_EQ(a.ticks, c.expectedTicks);
    EXPECT_EQ(ticker.prevTime(), c.expectedTime);
  }
}

TEST_F(TickerTest, SettingInitialTimeRestartsWithoutTicking) {
  registrations += ticker.add(&a, false);
  ticker.setElapsedTime(5.5);
  ASSERT_EQ(a.ticks, 1);
  ticker.setInitialTime(2000);
  EXPECT_EQ(ticker.elapsedTime(), 0);
  EXPECT_EQ(ticker.prevTime(), 2000);
  EXPECT_EQ(ticker.currentTime(), 2000);
  ticker.setElapsedTime(0.9);
  EXPECT_EQ(a.ticks, 1);
  ticker.setElapsedTime(1.0);
  EXPECT_EQ(a.ticks, 2);
  EXPECT_EQ(ticker.currentTime(), 2001);
}

TEST_F(TickerTest, AddRegistersOnceAndTicksOnlyWhenAsked) {
  registrations += ticker.add(&a);
  EXPECT_EQ(a.ticks, 1);
  registrations += ticker.add(&a);  // already there: neither registered again nor ticked
  EXPECT_EQ(a.ticks, 1);
  registrations += ticker.add(&b, false);
  EXPECT_EQ(b.ticks, 0);
  EXPECT_TRUE(ticker.has(&b));
  ticker.tick();
  EXPECT_EQ(a.ticks, 2);
  EXPECT_EQ(b.ticks, 1);

  ticker.remove(&a);
  ticker.remove(&a);  // unknown now: ignored
  ticker.tick();
  EXPECT_EQ(a.ticks, 2);
  EXPECT_EQ(b.ticks, 2);
}

TEST_F(TickerTest, ATickMayRemoveAnotherTickableNotYetTicked) {
  struct Remover : ITickable {
    Ticker* ticker = nullptr;
    ITickable* victim = nullptr;
    void tick() override { ticker->remove(victim); }
  };
  Remover first{};
  Remover second{};
  first.ticker = second.ticker = &ticker;
  first.victim = &second;
  second.victim = &first;
  registrations += ticker.add(&first, false);
  registrations += ticker.add(&second, false);
  ticker.tick();  // whichever runs first unregisters the other, which must not run
  EXPECT_EQ(ticker.has(&first) + ticker.has(&second), 1);
  ticker.remove(&first);
  ticker.remove(&second);
}

TEST_F(TickerTest, ARegistrationEndsWithItsConnection) {
  {
    eng::Connection held = ticker.add(&a, false);
    ticker.tick();
    EXPECT_EQ(a.ticks, 1);
  }  // the owner let go
  EXPECT_FALSE(ticker.has(&a));
  ticker.tick();
  EXPECT_EQ(a.ticks, 1);

  // Removed by hand, the connection reads as ended; a tick may end its own registration.
  eng::Connection byHand = ticker.add(&a, false);
  ticker.remove(&a);
  EXPECT_FALSE(byHand.connected());
  struct SelfEnding : ITickable {
    eng::Connection registration;
    int ticks = 0;
    void tick() override {
      ++ticks;
      registration.reset();
    }
  } self;
  self.registration = ticker.add(&self, false);
  ticker.tick();
  ticker.tick();
  EXPECT_EQ(self.ticks, 1);
  EXPECT_FALSE(ticker.has(&self));
}

}  // namespace
}  // namespace pairora
