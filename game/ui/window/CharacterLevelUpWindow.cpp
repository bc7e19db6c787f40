#include "game/ui/window/CharacterLevelUpWindow.h"

#include "engine/display/Image.h"
#include "engine/display/Juggler.h"
#include "engine/text/TextField.h"
#include "game/conf/GameConfig.h"
#include "game/data/Character.h"
#include "game/lang/Translations.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/window/LevelUpParts.h"

namespace pairora {

CharacterLevelUpWindow::CharacterLevelUpWindow()
    : Window(WIDTH, HEIGHT, std::vector<std::string>{}) {}

void CharacterLevelUpWindow::reset(CharacterLogPtr characterLog, std::function<void()> yesFunc,
                                   AssetHelper* characterAssetHelper) {
  characterLog_ = std::move(characterLog);
  yesFunc_ = std::move(yesFunc);
  characterAssets_ = characterAssetHelper;
}

long long CharacterLevelUpWindow::price() const {
  return characterLog_ ? characterLog_->calcLevelUpCoin() : 0;
}

void CharacterLevelUpWindow::show() {
  if (closing()) return;
  const int w = declaredWidth();
  const int h = declaredHeight();
  addChild(std::make_shared<eng::Image>(own(levelup::backTexture(w, h))));
  addChild(levelup::title(tr("LEVEL UP")));

  const Character* character = characterLog_ ? characterLog_->character() : nullptr;
  const int lv = characterLog_ ? characterLog_->lv() : 1;
  auto name = addChild(std::make_shared<eng::TextField>(
      300, 40, character ? tr(character->name) : "", "num_2", 36, GameConfig::TEXT_COLOR));
  name->setName("name");
  name->setTouchable(false);
  name->setPosition(30, 360);

  if (character && characterAssets_) {
    auto frames = characterAssets_->getTextures(character->assetPrefix() + "_1");
    if (!frames.empty()) {
      const float frameWidth = frames.front()->width();
      const float frameHeight = frames.front()->height();
      animation_ = std::make_shared<eng::MovieClip>(std::move(frames), FPS);
      animation_->setName("animation");
      animation_->setTouchable(false);
      animation_->setPivot(frameWidth / 2, frameHeight);
      animation_->setPosition(180, 350);
      addChild(animation_);
      if (services_.animationClock) services_.animationClock->add(animation_);
    }
  }

  auto level = addChild(levelup::levelLine(lv, GameConfig::MAX_CHARACTER_LV, 300));
  level->setPosition(300, 120);

  // What the level-up buys: each effect at the next level, written as the card writes it.
  if (character) {
    for (std::size_t i = 0; i < character->effectNames().size(); ++i) {
      auto line = addChild(std::make_shared<eng::TextField>(
          EFFECT_WIDTH, 36, character->effectLine(i, lv + 1), "num_2", 32, 0x000000));
      line->setName("effect" + std::to_string(i));
      line->setHAlign(eng::HAlign::Left);
      line->setTouchable(false);
      line->setPosition(320, float(EFFECT_Y + EFFECT_STEP * static_cast<int>(i)));
    }
  }
  addChild(levelup::price(price(), w, 420));

  AssetHelper& defaultAsset = GameAssetManager::current().defaultAsset();
  auto no = addChild(makeButton(defaultAsset.getTexture("no_btn"), "no_btn", 180, 84, tr("NO")));
  auto yes =
      addChild(makeButton(defaultAsset.getTexture("yes_btn"), "yes_btn", 180, 84, tr("YES")));
  for (const auto& button : {no, yes}) button->alignPivot();
  no->setPosition(260, 560);
  yes->setPosition(460, 560);
  wire(*no, [this] { close(); });
  wire(*yes, [this] { chooseYes(); });
}

void CharacterLevelUpWindow::chooseYes() {
  if (closing() || stage() == nullptr) return;
  if (!levelup::checkCoins(host(), services_, price())) return;
  if (auto run = yesFunc_) run();
  close();
}

void CharacterLevelUpWindow::removedFromStage() {
  if (animation_ && services_.animationClock) services_.animationClock->remove(animation_.get());
  animation_.reset();
  Window::removedFromStage();
}

}  // namespace pairora
