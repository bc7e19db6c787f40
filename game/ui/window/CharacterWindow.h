#pragma once
// The character window. A stub of its class for now.
#include "game/ui/window/Window.h"

namespace pairora {

class CharacterWindow : public Window {
 public:
  CharacterWindow(int newWidth, int newHeight) : Window(newWidth, newHeight) {}
};

}  // namespace pairora
