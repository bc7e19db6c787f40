#pragma once
// What a window asks of the screen it is shown on: the height of the design canvas its backdrop
// covers, the click of its buttons and the progress window. The screen manager implements it and
// hands itself to every window it opens; a host outlives the windows on its layer.
namespace eng {
class TouchEvent;
}

namespace pairora {

class IWindowHost {
 public:
  virtual ~IWindowHost() = default;
  // The design canvas is 1280 units wide and this high.
  virtual int gameHeight() const = 0;
  // Plays "click" and stops the touch from reaching the ancestors.
  virtual void onButtonTouchBegan(eng::TouchEvent& touchEvent) = 0;
  // true opens the progress window; false closes it when it is open.
  virtual void showProgress(bool show) = 0;
};

}  // namespace pairora
