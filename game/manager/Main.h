#pragma once
// The root display object of the game: builds the catalogs, loads fonts and sounds, starts the
// screen manager once both are loaded, and runs the frame loop of the game's clocks.
#include <memory>

#include "engine/display/Sprite.h"
#include "game/toolkit/LoaderPanel.h"

namespace pairora {

class Main : public eng::Sprite {
 public:
  // The instance, set by the constructor; null before.
  static Main* current();

  Main();
  ~Main() override;

  // Back from the background: music fades to the stored volume, frames and tweens go on.
  void enable();
  // Sent to the background: music silent at once, frames stop, tweens pause.
  void disable();
  // Puts a window centred on the window layer.
  void openWindow(const std::shared_ptr<LoaderPanel>& window);
  // Quits the application at once.
  void exit();

  // One frame of the game's clocks: animations, skeletons, then the game clock.
  void frame(double passedTime);
  bool frameHandlerRegistered() const { return frame_.connected(); }

  // Each loading's completion: whichever comes second starts the screen manager, once.
  void fontsLoaded();
  void soundsLoaded();

 private:
  void onAddedToStage();
  void registerFrameHandler();
  void removeFrameHandler();
  void maybeStart();

  bool fontsLoaded_ = false;
  bool soundsLoaded_ = false;
  bool startedScreens_ = false;
  bool onStageOnce_ = false;
  eng::Connection onStage_;
  eng::Connection frame_;
  // The application's activate and deactivate, and the font and sound loadings' completions
  // (the shared loaders may outlive this object).
  eng::Connections subscriptions_;
};

}  // namespace pairora
