#include "game/ui/window/PlayerLevelUpWindow.h"

#include "engine/text/TextField.h"
#include "game/conf/GameConfig.h"
#include "game/lang/Translations.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/window/LevelUpParts.h"

namespace pairora {

PlayerLevelUpWindow::PlayerLevelUpWindow() : Window(WIDTH, HEIGHT) {}

void PlayerLevelUpWindow::reset(int currentLv, eng::ImagePtr iconImg, std::string levelUpTxt,
                                int coin, std::function<void()> yesFunc) {
  currentLv_ = currentLv;
  icon_ = std::move(iconImg);
  levelUpText_ = std::move(levelUpTxt);
  coin_ = coin;
  yesFunc_ = std::move(yesFunc);
}

void PlayerLevelUpWindow::reset(int currentLv, const eng::TexturePtr& iconTexture,
                                std::string levelUpTxt, int coin, std::function<void()> yesFunc) {
  reset(currentLv, iconTexture ? std::make_shared<eng::Image>(iconTexture) : nullptr,
        std::move(levelUpTxt), coin, std::move(yesFunc));
}

void PlayerLevelUpWindow::addedToStage() {
  Window::addedToStage();
  const int w = declaredWidth();
  const int h = declaredHeight();
  addChild(std::make_shared<eng::Image>(own(levelup::backTexture(w, h))));
  addChild(levelup::title(tr("UPGRADE")));
  if (icon_ && !icon_->isDisposed()) {
    icon_->setName("icon");
    icon_->alignPivot();
    icon_->setScale(0.9f);
    icon_->setPosition(220, 180);
    icon_->setTouchable(false);
    addChild(icon_);
  }
  // Disposed with this content: the next opening is handed a fresh icon.
  icon_.reset();

  auto level = addChild(levelup::levelLine(currentLv_, GameConfig::MAX_PLAYER_PROP_LV, 480));
  level->setPosition(190, 150);

  const float boxWidth = float(w) * 0.8f;
  auto text = addChild(
      std::make_shared<eng::TextField>(boxWidth, 80, tr(levelUpText_), "num_2", 30, 0x333333));
  text->setName("levelUpText");
  text->setAutoSize(eng::AutoSize::Vertical);
  text->setTouchable(false);
  text->setPivot(0, text->boxHeight() / 2);
  text->setPosition(72, 270);

  addChild(levelup::price(coin_, w, 320));

  AssetHelper& defaultAsset = GameAssetManager::current().defaultAsset();
  auto no = addChild(makeButton(defaultAsset.getTexture("no_btn"), "no_btn", 180, 84, tr("NO")));
  auto yes =
      addChild(makeButton(defaultAsset.getTexture("yes_btn"), "yes_btn", 180, 84, tr("YES")));
  for (const auto& button : {no, yes}) button->alignPivot();
  no->setPosition(260, 460);
  yes->setPosition(460, 460);
  wire(*no, [this] { close(); });
  wire(*yes, [this] { chooseYes(); });
}

void PlayerLevelUpWindow::chooseYes() {
  if (closing() || stage() == nullptr) return;
  if (!levelup::checkCoins(host(), services_, coin_)) return;
  if (auto run = yesFunc_) run();
  close();
}

}  // namespace pairora
