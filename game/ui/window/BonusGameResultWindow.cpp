#include "game/ui/window/BonusGameResultWindow.h"

namespace pairora {

BonusGameResultWindow::BonusGameResultWindow(std::shared_ptr<GameResult> result,
                                             long long bonusScore, std::function<void()> goReady)
    : ResultWindow(std::move(result), std::move(goReady)), bonusScore_(bonusScore) {}

void BonusGameResultWindow::addedToStage() {
  ResultWindow::addedToStage();
  // The bonus score is set, not added, so a window shown again counts it once.
  result()->setBonusScore(bonusScore_);
  build(OK_X);
}

}  // namespace pairora
