#pragma once
// The settings window. A stub of its class for now.
#include "game/ui/window/Window.h"
#include "game/ui/window/WindowServices.h"

namespace pairora {

class SettingWindow : public Window {
 public:
  SettingWindow() : Window(560, 670) {}

  const WindowServices& services() const { return services_; }
  void setServices(WindowServices services) { services_ = std::move(services); }

 private:
  WindowServices services_;
};

}  // namespace pairora
