#pragma once
// A message with one OK button, made for one use. OK closes the window, then runs closeFunc
// once: the callback is cleared as it runs, so a second opening runs none unless a new one is
// set.
#include <functional>
#include <string>

#include "game/ui/window/Window.h"

namespace pairora {

class AlertWindow : public Window {
 public:
  static constexpr int WIDTH = 640;
  static constexpr int HEIGHT = 360;

  explicit AlertWindow(std::string text);

  const std::string& text() const { return text_; }
  std::string shownText() const override { return text_; }
  const std::function<void()>& closeFunc() const { return closeFunc_; }
  void setCloseFunc(std::function<void()> closeFunc) { closeFunc_ = std::move(closeFunc); }

 protected:
  void addedToStage() override;

 private:
  std::string text_;
  std::function<void()> closeFunc_;
};

}  // namespace pairora
