#pragma once
// The game's clock in whole seconds since 1970, set from the backend at sign-in (from the
// device for a guest) and advanced by the frame time while a player is signed in. Registered
// objects are ticked once per whole second it crosses, at most once per advance.
#include <cstdint>
#include <vector>

#include "game/core/object/ITickable.h"

namespace pairora {

class Ticker {
 public:
  static Ticker& current();

  Ticker(const Ticker&) = delete;
  Ticker& operator=(const Ticker&) = delete;

  std::int32_t initialTime() const { return initialTime_; }
  // Restarts the clock at `time`: prevTime follows, elapsedTime is 0, and nothing is ticked.
  void setInitialTime(std::int32_t time);

  std::int32_t prevTime() const { return prevTime_; }
  void setPrevTime(std::int32_t time) { prevTime_ = time; }

  double elapsedTime() const { return elapsedTime_; }
  // Ticks once when the whole second moved past prevTime.
  void setElapsedTime(double seconds);

  // initialTime + elapsedTime, the fraction cut off.
  std::int32_t currentTime() const;

  // Registers once; a newly registered object is ticked at once unless told otherwise.
  void add(ITickable* tickable, bool tickImmediately = true);
  // Unregistering an unknown object is ignored; safe from inside a tick.
  void remove(ITickable* tickable);
  bool has(const ITickable* tickable) const;
  std::size_t count() const { return tickables_.size(); }

  // Ticks every registered object.
  void tick();

 private:
  Ticker();

  std::int32_t initialTime_ = 0;
  std::int32_t prevTime_ = 0;
  double elapsedTime_ = 0;
  std::vector<ITickable*> tickables_;
};

}  // namespace pairora
