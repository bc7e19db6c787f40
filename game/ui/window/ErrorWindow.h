#pragma once
// The window that reports a failure of the device bridge. A stub of its class for now.
#include "game/ui/window/Window.h"

namespace pairora {

class ErrorWindow : public Window {
 public:
  ErrorWindow() : Window(640, 360) {}
};

}  // namespace pairora
