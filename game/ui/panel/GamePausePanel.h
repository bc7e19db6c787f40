#pragma once
// The panel laid over the board while the card game is paused: a dark veil over the whole
// page it lies on, a white panel, and the buttons to resume or to go back to the lobby.
#include <functional>
#include <memory>

#include "engine/core/Connection.h"
#include "engine/display/Button.h"
#include "engine/display/Quad.h"
#include "game/toolkit/EventManager.h"
#include "game/toolkit/Panel.h"

namespace pairora {

class AssetHelper;

class GamePausePanel : public Panel {
 public:
  static constexpr float VEIL_SIZE = 1.2f;  // of the design canvas
  static constexpr float VEIL_ALPHA = 0.6f;
  static constexpr float VEIL_ABOVE = 0.55f;  // share of the overhang above the panel
  static constexpr float RESUME_AT = 0.4f;    // button centres, share of the height
  static constexpr float MAIN_AT = 0.6f;

  // The buttons come from assetHelper (the game page's atlas), which outlives the panel.
  // resumeFunc lets the game go on, mainFunc goes back to the lobby; touchBeganFunc is the
  // click of a button pressed.
  GamePausePanel(int width, int height, AssetHelper* assetHelper, std::function<void()> resumeFunc,
                 std::function<void()> mainFunc, EventManager::TouchFunc touchBeganFunc = nullptr);
  ~GamePausePanel() override;

  const eng::ButtonPtr& resumeButton() const { return resumeButton_; }
  const eng::ButtonPtr& mainButton() const { return mainButton_; }
  // The buttons' answers: each runs its function, then removes the panel.
  void resume();
  void main();

 protected:
  void addedToStage() override;
  void removedFromStage() override;

 private:
  eng::ButtonPtr makeButton(const char* name, float centreY);
  void answer(const std::function<void()>& fn);

  AssetHelper* assetHelper_;
  std::function<void()> resumeFunc_;
  std::function<void()> mainFunc_;
  EventManager::TouchFunc touchBeganFunc_;
  eng::Connections touches_;  // the buttons' wiring while on the stage
  eng::TexturePtr panelTexture_;
  eng::ButtonPtr resumeButton_;
  eng::ButtonPtr mainButton_;
};

}  // namespace pairora
