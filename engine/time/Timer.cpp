#include "engine/time/Timer.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/SafeCall.h"

namespace eng {
namespace {

constexpr double kMinDelayMs = 1.0;
// Due times this close count as reached (frame times do not sum exactly), in milliseconds.
constexpr double kEpsMs = 1e-6;

double effectiveDelay(double ms) { return ms >= kMinDelayMs ? ms : kMinDelayMs; }

}  // namespace

struct TimerScheduler::Delay : Slot {
  double due = 0;
  std::uint64_t order = 0;
  std::function<void()> fn;
  bool done = false;

 protected:
  // Cancelled or fired: the scheduler skips it and drops it after its advance.
  void detach() override {
    done = true;
    fn = nullptr;
  }
};

// ---------------------------------------------------------------------------------------------

Timer::Timer(double delayMs, int repeatCount) : Timer(delayMs, repeatCount, timers()) {}

Timer::Timer(double delayMs, int repeatCount, TimerScheduler& scheduler)
    : scheduler_(&scheduler), delayMs_(delayMs), repeatCount_(std::max(0, repeatCount)) {
  scheduler.enrol(this);
}

Timer::~Timer() {
  if (destroyedFlag_) *destroyedFlag_ = true;
  if (scheduler_) scheduler_->withdraw(this);
}

void Timer::start() {
  if (running_ || !scheduler_) return;
  running_ = true;
  due_ = scheduler_->time() + effectiveDelay(delayMs_);
  order_ = scheduler_->nextOrder_++;
}

void Timer::stop() { running_ = false; }

void Timer::reset() {
  running_ = false;
  count_ = 0;
}

void Timer::setDelay(double delayMs) {
  delayMs_ = delayMs;
  if (running_ && scheduler_) due_ = scheduler_->time() + effectiveDelay(delayMs_);
}

void Timer::setRepeatCount(int count) {
  repeatCount_ = std::max(0, count);
  if (repeatCount_ > 0 && count_ >= repeatCount_) running_ = false;
}

void Timer::expire() {
  ++count_;
  const bool last = repeatCount_ > 0 && count_ >= repeatCount_;
  if (last) {
    running_ = false;
  } else {
    due_ += effectiveDelay(delayMs_);
    order_ = scheduler_->nextOrder_++;
  }
  // Copies: the callback may destroy this timer or replace its callbacks.
  Callback tick = onTimer;
  Callback complete = last ? onComplete : Callback();
  bool destroyed = false;
  bool* outer = std::exchange(destroyedFlag_, &destroyed);
  // A callback that throws ends only itself: logged, and the timer goes on as if it had returned.
  if (tick) safeCall("a timer", tick);
  if (destroyed) {
    if (outer) *outer = true;
    return;
  }
  destroyedFlag_ = outer;
  if (complete) safeCall("a timer's completion", complete);
}

// ---------------------------------------------------------------------------------------------

TimerScheduler::~TimerScheduler() {
  for (Timer* t : timers_) {
    t->scheduler_ = nullptr;
    t->running_ = false;
  }
}

void TimerScheduler::enrol(Timer* timer) { timers_.push_back(timer); }

void TimerScheduler::withdraw(Timer* timer) { std::erase(timers_, timer); }

Connection TimerScheduler::delay(double delayMs, std::function<void()> fn) {
  auto state = std::make_shared<Delay>();
  state->due = timeMs_ + std::max(0.0, delayMs);
  state->order = nextOrder_++;
  state->fn = std::move(fn);
  delays_.push_back(state);
  return Connection(state);
}

std::size_t TimerScheduler::pending() const {
  std::size_t n = 0;
  for (const Timer* t : timers_)
    if (t->running_) ++n;
  for (const auto& d : delays_)
    if (!d->done) ++n;
  return n;
}

void TimerScheduler::advance(double dtSeconds) {
  if (!(dtSeconds > 0)) dtSeconds = 0;
  const double end = timeMs_ + dtSeconds * 1000.0;
  // One expiry at a time, always the earliest due (ties in the order they were scheduled);
  // the lists are searched afresh each time because callbacks change them.
  for (;;) {
    Timer* timer = nullptr;
    double due = std::numeric_limits<double>::infinity();
    std::uint64_t order = 0;
    for (Timer* t : timers_) {
      if (!t->running_ || t->due_ > end + kEpsMs) continue;
      if (t->due_ < due || (t->due_ == due && t->order_ < order)) {
        timer = t;
        due = t->due_;
        order = t->order_;
      }
    }
    std::shared_ptr<Delay> call;
    for (const auto& d : delays_) {
      if (d->done || d->due > end + kEpsMs) continue;
      if (d->due < due || (d->due == due && d->order < order)) {
        timer = nullptr;
        call = d;
        due = d->due;
        order = d->order;
      }
    }
    if (!timer && !call) break;
    timeMs_ = std::max(timeMs_, due);
    if (call) {
      std::function<void()> fn = std::move(call->fn);
      call->disconnect();  // fired: its connection reads as ended from now on
      std::erase(delays_, call);
      if (fn) safeCall("a delayed call", fn);
    } else {
      timer->expire();
    }
  }
  timeMs_ = std::max(timeMs_, end);
  std::erase_if(delays_, [](const auto& d) { return d->done; });
}

TimerScheduler& timers() {
  static TimerScheduler scheduler;
  return scheduler;
}

Connection delay(double delayMs, std::function<void()> fn) {
  return timers().delay(delayMs, std::move(fn));
}

}  // namespace eng
