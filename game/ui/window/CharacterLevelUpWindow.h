#pragma once
// The character level-up window. A stub of its class for now.
#include "game/ui/window/Window.h"

namespace pairora {

class CharacterLevelUpWindow : public Window {
 public:
  CharacterLevelUpWindow() : Window(640, 480) {}
};

}  // namespace pairora
