#pragma once
// The end of a bonus game: the bonus score joins the score of the card game played before it,
// and the window shows the combined result with the experience (of the combined score) and the
// coins it pays. OK saves everything together and returns to the ready page (through the
// level-up window when the level rose). It is the one place where a card game followed by a
// bonus game is saved.
#include <functional>
#include <memory>

#include "game/ui/window/ResultWindow.h"

namespace pairora {

class BonusGameResultWindow : public ResultWindow {
 public:
  static constexpr float OK_X = WIDTH / 2.0f;

  // `result` is the card game's (a guest's, or an empty one when no card game came before);
  // goReady leaves for the ready page in its preparation mode.
  BonusGameResultWindow(std::shared_ptr<GameResult> result, long long bonusScore,
                        std::function<void()> goReady);

  long long bonusScore() const { return bonusScore_; }

 protected:
  void addedToStage() override;

 private:
  long long bonusScore_;
};

}  // namespace pairora
