#pragma once
// The entry object: shows the splash picture over the screen until its timer fires, sets the
// frame rate for the renderer, gives the window its icon, and puts Main, the root of the game,
// on the stage.
#include <memory>
#include <string>

#include "engine/display/Image.h"
#include "engine/time/Timer.h"

namespace eng {
class Application;
class DisplayObjectContainer;
}  // namespace eng

namespace pairora {

class Main;

class Pairora2 {
 public:
  static constexpr const char* SPLASH_PATH = "splash.jpg";
  static constexpr const char* WINDOW_ICON_PATH = "icons/pairora-64.png";
  static constexpr double SPLASH_MS = 2000;
  static constexpr double SPLASH_MS_ON_WINDOWS = 500;
  static constexpr double SOFTWARE_FPS = 30;

  // The nominal rate, or 30 when the driver's description says "software" in any case.
  static double frameRateFor(const std::string& rendererDescription);

  // Launches on the stage: Main beneath, the splash picture above it.
  Pairora2(eng::DisplayObjectContainer& stage, int screenWidth, int screenHeight);
  ~Pairora2();
  Pairora2(const Pairora2&) = delete;
  Pairora2& operator=(const Pairora2&) = delete;

  const std::shared_ptr<Main>& main() const { return main_; }
  // Null once the timer removed it (or when the package has no splash).
  const std::shared_ptr<eng::Image>& splash() const { return splash_; }

 private:
  void removeSplash();

  std::shared_ptr<Main> main_;
  std::shared_ptr<eng::Image> splash_;
  eng::Timer splashTimer_;
};

}  // namespace pairora
