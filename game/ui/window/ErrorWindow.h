#pragma once
// Reports a failure without words: one red CLOSE button, which closes the window and the
// progress window (a failed call leaves no busy screen behind). Made for each use.
#include "game/ui/window/Window.h"

namespace pairora {

class ErrorWindow : public Window {
 public:
  static constexpr int WIDTH = 640;
  static constexpr int HEIGHT = 360;
  static constexpr int BUTTON_WIDTH = 360;
  static constexpr int BUTTON_HEIGHT = 100;
  static constexpr std::uint32_t BUTTON_COLOR = 0xFF3300;

  ErrorWindow();

 protected:
  void addedToStage() override;
};

}  // namespace pairora
