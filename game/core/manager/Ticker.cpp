#include "game/core/manager/Ticker.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace pairora {

namespace {
bool constructed = false;
}

class Ticker::Registration : public eng::Slot {
 public:
  Registration(Ticker& ticker, ITickable* tickable) : ticker_(ticker), tickable_(tickable) {}

 protected:
  void detach() override { ticker_.remove(tickable_); }

 private:
  Ticker& ticker_;
  ITickable* tickable_;
};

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

eng::Connection Ticker::add(ITickable* tickable, bool tickImmediately) {
  if (tickable == nullptr || has(tickable)) return {};
  auto registration = std::make_shared<Registration>(*this, tickable);
  eng::Connection connection{std::weak_ptr<eng::Slot>(registration)};
  tickables_.push_back({tickable, std::move(registration)});
  if (tickImmediately) tickable->tick();
  return connection;
}

void Ticker::remove(ITickable* tickable) {
  const auto it = std::find_if(tickables_.begin(), tickables_.end(),
                               [&](const Entry& e) { return e.tickable == tickable; });
  if (it == tickables_.end()) return;
  const std::shared_ptr<Registration> ending = std::move(it->registration);
  tickables_.erase(it);
  ending->disconnect();  // its connection reads as ended (nothing left to detach)
}

bool Ticker::has(const ITickable* tickable) const {
  return std::any_of(tickables_.begin(), tickables_.end(),
                     [&](const Entry& e) { return e.tickable == tickable; });
}

void Ticker::tick() {
  // A tick may add or remove tickables (a panel closing itself): walk a copy, and skip any
  // object that left meanwhile, since it may be gone.
  // The kept copy is taken out while in use, so a tick inside a tick gets one of its own.
  std::vector<ITickable*> snapshot;
  snapshot.swap(snapshot_);
  snapshot.clear();
  for (const Entry& e : tickables_) snapshot.push_back(e.tickable);
  for (ITickable* tickable : snapshot) {
    if (has(tickable)) tickable->tick();
  }
  if (snapshot_.capacity() < snapshot.capacity()) snapshot_.swap(snapshot);
}

}  // namespace pairora
