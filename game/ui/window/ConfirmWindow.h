#pragma once
// The shared yes/no/OK confirmation. A stub of its class for now.
#include "game/ui/window/Window.h"

namespace pairora {

class ConfirmWindow : public Window {
 public:
  ConfirmWindow() : Window(720, 480) {}
};

}  // namespace pairora
