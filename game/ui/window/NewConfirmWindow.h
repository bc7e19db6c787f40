#pragma once
// A yes/no question made for one use: yes runs its callback, then the window closes; no only
// closes it.
#include <functional>
#include <string>

#include "game/ui/window/Window.h"

namespace pairora {

class NewConfirmWindow : public Window {
 public:
  static constexpr int WIDTH = 640;
  static constexpr int HEIGHT = 360;

  NewConfirmWindow(std::string text, std::function<void()> yesFunc);

  const std::string& text() const { return text_; }
  std::string shownText() const override { return text_; }
  // The two answers, as the buttons give them (also for the driver and tests).
  void chooseYes();
  void chooseNo();

 protected:
  void addedToStage() override;

 private:
  std::string text_;
  std::function<void()> yesFunc_;
};

}  // namespace pairora
