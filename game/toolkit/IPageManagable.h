#pragma once
// What a page asks of the screen manager: show another page, put a window on the window layer
// (centred when no offsets are given), show or close the progress window, and the click of a
// button pressed.
#include <memory>
#include <optional>
#include <string>

namespace eng {
class TouchEvent;
}

namespace pairora {

class Page;
class LoaderPanel;

class IPageManagable {
 public:
  virtual ~IPageManagable() = default;
  virtual void openPage(const std::shared_ptr<Page>& page) = 0;
  virtual void openWindow(const std::shared_ptr<LoaderPanel>& window,
                          std::optional<double> px = std::nullopt,
                          std::optional<double> py = std::nullopt, const std::string& hAlign = "",
                          const std::string& vAlign = "") = 0;
  // true opens the progress window; false closes it when it is open. Nothing by default.
  virtual void showProgress(bool show) {}
  // Plays "click" and stops the touch from reaching the ancestors. Nothing by default.
  virtual void onButtonTouchBegan(eng::TouchEvent& touchEvent) {}
};

}  // namespace pairora
