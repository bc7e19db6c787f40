#include "engine/display/Juggler.h"

#include <algorithm>

namespace eng {

void Juggler::add(const AnimatablePtr& object) {
  if (!object || object.get() == this || contains(object.get())) return;
  objects_.push_back(object);
}

void Juggler::remove(const IAnimatable* object) {
  for (auto& o : objects_) {
    if (o.get() == object) {
      o.reset();  // compacted after the advance (or now)
      break;
    }
  }
  if (advancing_ == 0)
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
}

bool Juggler::contains(const IAnimatable* object) const {
  return object && std::any_of(objects_.begin(), objects_.end(),
                               [&](const AnimatablePtr& o) { return o.get() == object; });
}

void Juggler::purge() {
  for (auto& o : objects_) o.reset();
  if (advancing_ == 0) objects_.clear();
}

std::size_t Juggler::size() const {
  return std::size_t(std::count_if(objects_.begin(), objects_.end(),
                                   [](const AnimatablePtr& o) { return o != nullptr; }));
}

void Juggler::advanceTime(double dt) {
  elapsed_ += dt;
  ++advancing_;
  // Objects added meanwhile start on the next advance.
  const std::size_t count = objects_.size();
  for (std::size_t i = 0; i < count && i < objects_.size(); ++i) {
    const AnimatablePtr object = objects_[i];
    if (!object) continue;
    if (object->animationDone()) {
      objects_[i].reset();
      continue;
    }
    object->advanceTime(dt);
  }
  if (--advancing_ == 0)
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
}

}  // namespace eng
