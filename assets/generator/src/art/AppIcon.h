#pragma once
// The application's icon: a pair of cards, one turned face up with a heart, on a candy-violet
// tile; drawn afresh at each size so small ones stay crisp (desktop menus, the window).
#include <vector>

#include "core/Surface.h"

namespace gen {

// The sizes written to the package as icons/pairora-N.png (the hicolor theme's usual sizes).
const std::vector<int>& appIconSizes();
Surface appIcon(int size);

}  // namespace gen
