#pragma once
// The game's clock in whole seconds since 1970, set from the backend at sign-in (from the
// device for a guest) and advanced by the frame time while a player is signed in. Registered
// objects are ticked once per whole second it crosses, at most once per advance.
//
// A registration is a Connection (engine/core/Connection.h): the object is ticked while its
// owner holds the connection returned by add(), and never after the connection ends.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Connection.h"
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

  // Registers the object for as long as the returned connection is held; a newly registered
  // object is ticked at once unless told otherwise. An object registered already is neither
  // registered again nor ticked (its first connection keeps it; this one is empty).
  eng::Connection add(ITickable* tickable, bool tickImmediately = true);
  // Unregisters (its connection ends); an unknown object is ignored; safe from inside a tick.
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
  class Registration;
  struct Entry {
    ITickable* tickable;
    std::shared_ptr<Registration> registration;
  };
  std::vector<Entry> tickables_;
  // tick()'s copy of the list, kept from tick to tick so that a tick allocates nothing.
  std::vector<ITickable*> snapshot_;
};

}  // namespace pairora
