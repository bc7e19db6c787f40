#pragma once
// The result of a card game, opened over the game page 2 s after time-over: the score, the
// best and season scores from before the game, the experience and coins it pays, and two ways
// on. OK saves the result and goes to the ready page (through the level-up window when the level
// rose); Bonus plays the bonus game first, whose result window saves both together. Once OK was
// chosen (the result applied), Bonus is no longer offered, so the bonus score cannot arrive after
// the card game's earnings were paid.
#include <functional>
#include <memory>

#include "game/ui/window/ResultWindow.h"

namespace pairora {

class GameResultWindow : public ResultWindow {
 public:
  static constexpr float OK_X = 240;
  static constexpr float BONUS_X = 480;

  // goReady opens the ready page; goBonus the bonus game (the window shows the progress window
  // first).
  GameResultWindow(std::shared_ptr<GameResult> result, std::function<void()> goReady,
                   std::function<void()> goBonus);

  // The Bonus button while the window is on the stage.
  const eng::ButtonPtr& bonusButton() const { return bonusButton_; }

 protected:
  void addedToStage() override;
  void removedFromStage() override;
  void confirming() override;

 private:
  std::function<void()> goBonus_;
  eng::ButtonPtr bonusButton_;
};

}  // namespace pairora
