#pragma once
// A yes/no question made for one use. A stub of its class for now.
#include <functional>
#include <string>
#include <utility>

#include "game/ui/window/Window.h"

namespace pairora {

class NewConfirmWindow : public Window {
 public:
  NewConfirmWindow(std::string text, std::function<void()> yesFunc)
      : Window(640, 360), text_(std::move(text)), yesFunc_(std::move(yesFunc)) {}

  const std::string& text() const { return text_; }
  // The yes choice: runs yesFunc, then the window closes.
  void chooseYes() {
    auto yes = yesFunc_;
    if (yes) yes();
    close();
  }

 private:
  std::string text_;
  std::function<void()> yesFunc_;
};

}  // namespace pairora
