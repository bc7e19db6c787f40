#include "game/core/manager/Ticker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace pairora {

namespace {
bool constructed = false;
}

Ticker& Ticker::current() {
  static Ticker ticker;
  return ticker;
}

Ticker::Ticker() {
  if (constructed) throw std::logic_error("ERROR. only One Ticker available");
  constructed = true;
}

void Ticker::setInitialTime(std::int32_t time) {
  initialTime_ = time;
  prevTime_ = time;
  elapsedTime_ = 0;
}

void Ticker::setElapsedTime(double seconds) {
  elapsedTime_ = seconds;
  const std::int32_t now = currentTime();
  if (now > prevTime_) {
    prevTime_ = now;
    tick();
  }
}

std::int32_t Ticker::currentTime() const {
  const double now = std::trunc(static_cast<double>(initialTime_) + elapsedTime_);
  // A clock far beyond the 32-bit range (or a NaN handed in) saturates rather than wrapping.
  if (!(now >= std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  if (now >= std::numeric_limits<std::int32_t>::max())
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(now);
}

void Ticker::add(ITickable* tickable, bool tickImmediately) {
  if (tickable == nullptr || has(tickable)) return;
  tickables_.push_back(tickable);
  if (tickImmediately) tickable->tick();
}

void Ticker::remove(ITickable* tickable) {
  const auto it = std::find(tickables_.begin(), tickables_.end(), tickable);
  if (it != tickables_.end()) tickables_.erase(it);
}

bool Ticker::has(const ITickable* tickable) const {
  return std::find(tickables_.begin(), tickables_.end(), tickable) != tickables_.end();
}

void Ticker::tick() {
  // A tick may add or remove tickables (a panel closing itself): walk a copy, and skip any
  // object that left meanwhile, since it may be gone.
  const std::vector<ITickable*> snapshot = tickables_;
  for (ITickable* tickable : snapshot) {
    if (has(tickable)) tickable->tick();
  }
}

}  // namespace pairora
