#pragma once
// The busy window that blocks touches during a wait. A stub of its class for now.
#include "game/ui/window/Window.h"

namespace pairora {

class ProgressWindow : public Window {
 public:
  ProgressWindow(int newWidth, int newHeight) : Window(newWidth, newHeight) {}
};

}  // namespace pairora
