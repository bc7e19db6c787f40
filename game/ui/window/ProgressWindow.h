#pragma once
// The busy window: three white dots over the backdrop, the brightest stepping every 250 ms.
// Its backdrop blocks every touch while it is shown. Shown and hidden through showProgress of
// the screen manager.
#include <array>
#include <memory>

#include "engine/display/Image.h"
#include "engine/time/Timer.h"
#include "game/ui/window/Window.h"

namespace pairora {

class ProgressWindow : public Window {
 public:
  static constexpr double STEP_MS = 250;
  static constexpr int DOT_SIZE = 40;
  static constexpr int DOT_GAP = 50;  // between the dots' left edges
  static constexpr std::array<float, 3> PHASE_ALPHA = {1.0f, 0.6f, 0.2f};

  ProgressWindow(int newWidth, int newHeight);
  ~ProgressWindow() override;

  // The three dots (null while off the stage) and their phase counters.
  const std::array<eng::ImagePtr, 3>& dots() const { return dots_; }
  const std::array<int, 3>& phases() const { return phases_; }

 protected:
  void addedToStage() override;
  void removedFromStage() override;

 private:
  void step();

  eng::TexturePtr dotTexture_;
  std::array<eng::ImagePtr, 3> dots_;
  std::array<int, 3> phases_ = {0, 1, 2};
  eng::Timer timer_{STEP_MS, 0};
};

}  // namespace pairora
