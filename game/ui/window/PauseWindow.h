#pragma once
// The pause window of the bonus game: a title and two buttons, resume and main, each running
// the callback its user set and then closing the window.
#include <functional>

#include "game/lang/Translations.h"
#include "game/ui/window/Window.h"

namespace pairora {

class PauseWindow : public Window {
 public:
  static constexpr const char* TITLE = N_("Paused");

  PauseWindow(int newWidth, int newHeight);

  void setResumeFunc(std::function<void()> resumeFunc) { resumeFunc_ = std::move(resumeFunc); }
  void setMainFunc(std::function<void()> mainFunc) { mainFunc_ = std::move(mainFunc); }

 protected:
  void show() override;

 private:
  std::function<void()> resumeFunc_;
  std::function<void()> mainFunc_;
};

}  // namespace pairora
