#pragma once
// Reports a failure: the message (by default that talking to the game server went wrong and the
// player's progress is kept) and one red CLOSE button below it, which closes the window and the
// progress window (a failed call leaves no busy screen behind). Made for each use.
#include <string>

#include "game/ui/window/Window.h"

namespace pairora {

class ErrorWindow : public Window {
 public:
  static constexpr int WIDTH = 640;
  static constexpr int HEIGHT = 360;
  static constexpr int BUTTON_WIDTH = 360;
  static constexpr int BUTTON_HEIGHT = 100;
  static constexpr std::uint32_t BUTTON_COLOR = 0xFF3300;

  // An empty text shows the default message, in the player's language.
  explicit ErrorWindow(std::string text = {});

  const std::string& text() const { return text_; }
  std::string shownText() const override { return text_; }

 protected:
  void addedToStage() override;

 private:
  std::string text_;
};

}  // namespace pairora
