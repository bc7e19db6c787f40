#include "game/ui/window/GameResultWindow.h"

#include "game/lang/Translations.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/toolkit/asset/AssetHelper.h"

namespace pairora {

GameResultWindow::GameResultWindow(std::shared_ptr<GameResult> result,
                                   std::function<void()> goReady, std::function<void()> goBonus)
    : ResultWindow(std::move(result), std::move(goReady)), goBonus_(std::move(goBonus)) {}

void GameResultWindow::addedToStage() {
  ResultWindow::addedToStage();
  build(OK_X);

  AssetHelper& shared = GameAssetManager::current().defaultAsset();
  bonusButton_ =
      addChild(makeButton(shared.getTexture("bonus_btn"), "bonus_btn", 200, 84, tr("BONUS")));
  bonusButton_->alignPivot();
  bonusButton_->setPosition(BONUS_X, BUTTON_Y);
  bonusButton_->setEnabled(!result()->applied());
  wire(*bonusButton_, [this] {
    if (result()->applied()) return;
    if (IWindowHost* h = host()) h->showProgress(true);
    if (goBonus_) goBonus_();
  });
}

void GameResultWindow::confirming() {
  // OK was chosen: the earnings are applied with the first confirmation.
  if (bonusButton_) bonusButton_->setEnabled(false);
}

void GameResultWindow::removedFromStage() {
  bonusButton_.reset();
  ResultWindow::removedFromStage();
}

}  // namespace pairora
