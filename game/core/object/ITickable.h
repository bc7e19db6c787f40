#pragma once

namespace pairora {

// An object that Ticker notifies once per whole second of the game clock.
class ITickable {
 public:
  virtual ~ITickable() = default;
  virtual void tick() = 0;
};

}  // namespace pairora
