#pragma once
// The frame-animation clock: advances the animatables added to it. The owner advances it.
//
// The juggler keeps what it is given alive until it is removed; an animatable that reports
// animationDone() (a disposed movie clip) is dropped on the next advance. Animatables may add
// and remove animatables (themselves included) while being advanced.
#include <memory>
#include <vector>

namespace eng {

class IAnimatable {
 public:
  virtual ~IAnimatable() = default;
  virtual void advanceTime(double dt) = 0;
  // True when the juggler may forget it.
  virtual bool animationDone() const { return false; }
};

using AnimatablePtr = std::shared_ptr<IAnimatable>;

class Juggler : public IAnimatable {
 public:
  Juggler() = default;
  Juggler(const Juggler&) = delete;
  Juggler& operator=(const Juggler&) = delete;

  // Adding an animatable that is already there does nothing.
  void add(const AnimatablePtr& object);
  void remove(const IAnimatable* object);
  bool contains(const IAnimatable* object) const;
  // Removes everything.
  void purge();

  void advanceTime(double dt) override;
  double elapsedTime() const { return elapsed_; }
  std::size_t size() const;

 private:
  std::vector<AnimatablePtr> objects_;  // removed entries are nulled, compacted after advancing
  double elapsed_ = 0;
  int advancing_ = 0;
};

}  // namespace eng
