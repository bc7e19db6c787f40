#pragma once
// The settings window. A stub of its class for now.
#include "game/ui/window/Window.h"

namespace pairora {

class SettingWindow : public Window {
 public:
  SettingWindow() : Window(720, 480) {}
};

}  // namespace pairora
