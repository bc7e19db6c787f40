#pragma once
// What a window asks of the screen it is shown on: the height of the design canvas its backdrop
// covers, the click of its buttons, the progress window and another window above it. The screen
// manager implements it and hands itself to every window it opens; a host outlives the windows on
// its layer.
#include <memory>
#include <optional>
#include <string>

namespace eng {
class TouchEvent;
}

namespace pairora {

class LoaderPanel;

class IWindowHost {
 public:
  virtual ~IWindowHost() = default;
  // The design canvas is 1280 units wide and this high.
  virtual int gameHeight() const = 0;
  // Plays "click" and stops the touch from reaching the ancestors.
  virtual void onButtonTouchBegan(eng::TouchEvent& touchEvent) = 0;
  // true opens the progress window; false closes it when it is open.
  virtual void showProgress(bool show) = 0;
  // Puts a window on the layer, on top (centred when no offsets are given): a window tells of
  // its own work this way (a failed save). Nothing by default.
  virtual void openWindow(const std::shared_ptr<LoaderPanel>& window,
                          std::optional<double> px = std::nullopt,
                          std::optional<double> py = std::nullopt, const std::string& hAlign = "",
                          const std::string& vAlign = "") {}
};

}  // namespace pairora
