#include "engine/skeleton/SkeletonClock.h"

namespace eng::skeleton {

Juggler& clock() {
  static Juggler juggler;
  return juggler;
}

}  // namespace eng::skeleton
