#pragma once
// The skeleton clock: every armature that plays is added here, and the application's frame loop
// advances it once per frame (after the frame-animation clock).
#include "engine/display/Juggler.h"

namespace eng::skeleton {

Juggler& clock();

}  // namespace eng::skeleton
