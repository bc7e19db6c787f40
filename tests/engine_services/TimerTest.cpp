// Timers, one-shot delays and the two clocks, on virtual time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/time/Clock.h"
#include "engine/time/Timer.h"

namespace {

using eng::Timer;
using eng::TimerScheduler;

TEST(Timer, CatchesUpEveryExpiryInDueOrder) {
  TimerScheduler s;
  std::vector<std::string> log;
  Timer quick(250, 0, s), slow(400, 0, s);
  quick.onTimer = [&] { log.push_back("q" + std::to_string(static_cast<int>(s.time()))); };
  slow.onTimer = [&] { log.push_back("s" + std::to_string(static_cast<int>(s.time()))); };
  quick.start();
  slow.start();
  s.advance(1.0);  // one slow frame crossing several due times
  EXPECT_EQ(log, (std::vector<std::string>{"q250", "s400", "q500", "q750", "s800", "q1000"}));
  EXPECT_EQ(quick.currentCount(), 4);
  EXPECT_EQ(slow.currentCount(), 2);
  EXPECT_EQ(s.time(), 1000);
}

TEST(Timer, RepeatCountStopResetAndDelayChange) {
  TimerScheduler s;
  int ticks = 0, completes = 0;
  Timer t(100, 3, s);
  t.onTimer = [&] { ++ticks; };
  t.onComplete = [&] { ++completes; };
  t.start();
  for (int i = 0; i < 60; ++i) s.advance(1.0 / 60);  // 1 s of frames
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t.running());
  EXPECT_EQ(t.currentCount(), 3);

  t.reset();
  EXPECT_EQ(t.currentCount(), 0);
  t.start();
  s.advance(0.15);  // one expiry, half way to the next
  t.stop();
  s.advance(1);
  EXPECT_EQ(t.currentCount(), 1);
  t.start();  // counts a full delay again, keeps the count
  s.advance(0.099);
  EXPECT_EQ(t.currentCount(), 1);
  s.advance(0.001);
  EXPECT_EQ(t.currentCount(), 2);

  t.setDelay(500);  // while running: counted afresh from now
  s.advance(0.4);
  EXPECT_EQ(t.currentCount(), 2);
  s.advance(0.1);
  EXPECT_EQ(t.currentCount(), 3);
  EXPECT_EQ(completes, 2);

  // A zero delay cannot stall an advance.
  Timer zero(0, 0, s);
  zero.start();
  s.advance(0.01);
  EXPECT_EQ(zero.currentCount(), 10);
}

TEST(Timer, MayBeDestroyedOrStoppedInsideItsOwnCallbacks) {
  TimerScheduler s;
  auto doomed = std::make_unique<Timer>(100, 0, s);
  int ticks = 0;
  doomed->onTimer = [&] {
    ++ticks;
    doomed.reset();  // destroys the timer whose callback is running
  };
  auto other = std::make_unique<Timer>(150, 2, s);
  int completes = 0;
  other->onComplete = [&] {
    ++completes;
    other.reset();
  };
  doomed->start();
  other->start();
  s.advance(1);
  EXPECT_EQ(ticks, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(s.pending(), 0u);

  // Destroyed in onTimer on its last expiry: its onComplete does not run.
  int lateCompletes = 0;
  auto last = std::make_unique<Timer>(100, 1, s);
  last->onTimer = [&] { last.reset(); };
  last->onComplete = [&] { ++lateCompletes; };
  last->start();
  s.advance(1);
  EXPECT_EQ(lateCompletes, 0);
}

TEST(Timer, OneShotDelaysFireOnceAndCanBeCancelled) {
  TimerScheduler s;
  int fired = 0, cancelled = 0, dropped = 0;
  eng::Connection h = s.delay(2000, [&] { ++fired; });
  eng::Connection c = s.delay(1000, [&] { ++cancelled; });
  {
    eng::Connection gone = s.delay(500, [&] { ++dropped; });
  }  // a dropped delay is cancelled
  EXPECT_TRUE(h.connected());
  c.reset();
  EXPECT_FALSE(c.connected());
  for (int i = 0; i < 119; ++i) s.advance(1.0 / 60);
  EXPECT_EQ(fired, 0);
  s.advance(1.0 / 60);  // 120 frames reach 2000 ms
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(h.connected());
  s.advance(5);
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(dropped, 0);
  EXPECT_EQ(s.pending(), 0u);

  // A delay made inside a callback counts from that callback's due time.
  std::vector<double> at;
  eng::Connection inner;
  eng::Connection outer =
      s.delay(100, [&] { inner = s.delay(100, [&] { at.push_back(s.time()); }); });
  const double start = s.time();
  s.advance(1);
  ASSERT_EQ(at.size(), 1u);
  EXPECT_DOUBLE_EQ(at[0] - start, 200);

  // Cancelled from inside its own call, or after the scheduler is gone: nothing happens.
  auto other = std::make_unique<TimerScheduler>();
  eng::Connection self;
  int selfRuns = 0;
  self = other->delay(10, [&] {
    ++selfRuns;
    self.reset();
  });
  eng::Connection orphan = other->delay(1000, [&] { ++selfRuns; });
  other->advance(0.1);
  other.reset();
  EXPECT_FALSE(orphan.connected());
  orphan.reset();
  EXPECT_EQ(selfRuns, 1);
}

TEST(Clock, RunningClockFollowsFramesAndDeviceClockCanBeReplaced) {
  eng::resetClock();
  for (int i = 0; i < 90; ++i) eng::advanceClock(1.0 / 60);
  EXPECT_NEAR(eng::getTimer(), 1500, 1e-6);

  const double real = eng::deviceTime();
  EXPECT_GT(real, 1.6e9);  // seconds since 1970, not milliseconds
  EXPECT_LT(real, 1e11);
  eng::setDeviceClock([] { return 1234.5; });
  EXPECT_EQ(eng::deviceTime(), 1234.5);
  eng::setDeviceClock(nullptr);
  EXPECT_GE(eng::deviceTime(), real);
}

}  // namespace
