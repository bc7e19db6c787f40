#pragma once
// Repeating timers and one-shot delays, driven by a scheduler that the frame loop advances.
//
// Both end with their owner: a Timer is an object its owner keeps (destroying it unregisters
// it, inside its own callbacks too), and a delay is a Connection (engine/core/Connection.h):
// dropping or resetting it cancels the call, and it reads as not connected once fired.
//
// A timer expires every `delay` milliseconds after start(). When one advance crosses several
// due times (a slow frame), every expiry is delivered, in due-time order across all timers, and
// during each callback the scheduler's time() is that expiry's due time. Delays below 1 ms count
// as 1 ms, so a timer can never stall an advance.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Connection.h"

namespace eng {

class TimerScheduler;

class Timer {
 public:
  using Callback = std::function<void()>;

  // repeatCount 0 runs until stopped.
  explicit Timer(double delayMs, int repeatCount = 0);
  Timer(double delayMs, int repeatCount, TimerScheduler& scheduler);
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  // Unregisters the timer; safe inside its own callbacks.
  ~Timer();

  // Starts counting a full delay from now; does nothing while running. The count is kept, so a
  // stopped timer started again goes on towards its repeat count.
  void start();
  void stop();
  // Stops and sets the count back to 0.
  void reset();
  bool running() const { return running_; }
  int currentCount() const { return count_; }

  double delay() const { return delayMs_; }
  // While running, the new delay is counted afresh from now.
  void setDelay(double delayMs);
  int repeatCount() const { return repeatCount_; }
  // A count at or below the expiries already delivered stops a running timer (no onComplete).
  void setRepeatCount(int count);

  Callback onTimer;     // every expiry
  Callback onComplete;  // after the expiry that reaches repeatCount (then the timer stops)

 private:
  friend class TimerScheduler;
  void expire();

  TimerScheduler* scheduler_;  // null once the scheduler is gone
  double delayMs_;
  int repeatCount_;
  int count_ = 0;
  bool running_ = false;
  double due_ = 0;  // scheduler milliseconds
  std::uint64_t order_ = 0;
  bool* destroyedFlag_ = nullptr;  // set while a callback runs: tells expire() the timer died
};

class TimerScheduler {
 public:
  TimerScheduler() = default;
  TimerScheduler(const TimerScheduler&) = delete;
  TimerScheduler& operator=(const TimerScheduler&) = delete;
  ~TimerScheduler();

  // Moves the scheduler's time on by dt seconds, delivering every expiry on the way.
  void advance(double dtSeconds);
  // Milliseconds of scheduler time.
  double time() const { return timeMs_; }
  // Calls fn once, `delayMs` from now, unless the connection has ended before.
  Connection delay(double delayMs, std::function<void()> fn);
  // Running timers plus pending delays.
  std::size_t pending() const;

 private:
  friend class Timer;
  void enrol(Timer* timer);
  void withdraw(Timer* timer);

  std::vector<Timer*> timers_;
  struct Delay;
  std::vector<std::shared_ptr<Delay>> delays_;
  double timeMs_ = 0;
  std::uint64_t nextOrder_ = 0;
};

// The application's scheduler, advanced once per frame by the frame loop.
TimerScheduler& timers();

// A one-shot call on the application's scheduler, for as long as the connection is held.
Connection delay(double delayMs, std::function<void()> fn);

}  // namespace eng
