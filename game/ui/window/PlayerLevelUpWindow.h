#pragma once
// The player property upgrade window. A stub of its class for now.
#include "game/ui/window/Window.h"

namespace pairora {

class PlayerLevelUpWindow : public Window {
 public:
  PlayerLevelUpWindow() : Window(640, 480) {}
};

}  // namespace pairora
