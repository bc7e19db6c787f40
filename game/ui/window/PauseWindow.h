#pragma once
// The in-game pause window. A stub of its class for now.
#include "game/ui/window/Window.h"

namespace pairora {

class PauseWindow : public Window {
 public:
  PauseWindow(int newWidth, int newHeight) : Window(newWidth, newHeight) {}
};

}  // namespace pairora
