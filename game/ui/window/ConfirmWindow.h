#pragma once
// The shared two-mode dialog: a title and a detail under a header strip, with yes and no
// (windowType CONFIRM) or one OK button (any other type). The layout is decided each time the
// window is built, so configure it with reset() before opening it.
#include <functional>
#include <string>

#include "game/ui/window/Window.h"

namespace pairora {

class ConfirmWindow : public Window {
 public:
  static constexpr int ALERT = 1;
  static constexpr int CONFIRM = 2;
  static constexpr int WIDTH = 720;
  static constexpr int HEIGHT = 480;

  ConfirmWindow();

  void reset(int windowType, std::string title, std::string detail,
             std::function<void()> yesFunc = nullptr, std::function<void()> noFunc = nullptr);

  int windowType() const { return windowType_; }
  void setWindowType(int windowType) { windowType_ = windowType; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const std::string& detail() const { return detail_; }
  // The title, and the detail on the next line.
  std::string shownText() const override {
    return detail_.empty() ? title_ : title_ + "\n" + detail_;
  }
  void setDetail(std::string detail) { detail_ = std::move(detail); }
  const std::function<void()>& yesFunc() const { return yesFunc_; }
  void setYesFunc(std::function<void()> yesFunc) { yesFunc_ = std::move(yesFunc); }
  const std::function<void()>& noFunc() const { return noFunc_; }
  void setNoFunc(std::function<void()> noFunc) { noFunc_ = std::move(noFunc); }

 protected:
  void show() override;

 private:
  int windowType_ = ALERT;
  std::string title_;
  std::string detail_;
  std::function<void()> yesFunc_;
  std::function<void()> noFunc_;
};

}  // namespace pairora
