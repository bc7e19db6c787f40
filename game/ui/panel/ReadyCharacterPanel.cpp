#include "game/ui/panel/ReadyCharacterPanel.h"

#include "game/conf/GameConfig.h"
#include "game/data/Character.h"
#include "game/lobby/Upgrades.h"
#include "game/log/FacebookMe.h"
#include "game/ui/panel/LobbyServices.h"
#include "game/ui/window/AlertWindow.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora {

ReadyCharacterPanel::ReadyCharacterPanel(int w, int h, const LobbyServices& services,
                                         CharacterLogPtr characterLog)
    : Panel(w, h),
      services_(services),
      characterLog_(std::move(characterLog)),
      characterAtlas_(std::make_unique<AssetHelper>(1)) {}

ReadyCharacterPanel::~ReadyCharacterPanel() { dropAnimation(); }

void ReadyCharacterPanel::addedToStage() {
  Panel::addedToStage();
  const float w = float(declaredWidth()), h = float(declaredHeight());
  levelUpButton_ = addChild(std::make_shared<eng::Button>(
      services_.assets ? services_.assets->getTexture("character_level_up") : nullptr));
  levelUpButton_->setName("characterLevelUp");
  levelUpButton_->setScaleWhenDown(static_cast<float>(GameConfig::SCALE_WHEN_DOWN));
  levelUpButton_->setPivot(levelUpButton_->faceWidth() / 2, levelUpButton_->faceHeight() / 2);
  // The gauge and the button sit on the panel's bottom edge, below the character's feet.
  levelUpButton_->setScale(LEVEL_UP_SCALE);
  levelUpButton_->setPosition(w - 60, h);
  levelGage_ = addChild(std::make_shared<CharacterLvGage>(200, 50, characterLog_));
  levelGage_->setPosition(w - 60 - 45 - 10 - 200, h - 25);
  levelGage_->setMaxValue(GameConfig::MAX_CHARACTER_LV);
  levelGage_->refresh(false);
  EventManager::current().addTouchEvent_3(
      whileOnStage(), *levelUpButton_, [this](eng::Event&) { levelUpPressed(); }, services_.click);
  loadCharacter();
}

void ReadyCharacterPanel::loadCharacter() {
  const Character* character = characterLog_ ? characterLog_->character() : nullptr;
  if (!character) return;
  auto [connection, loaded] = eng::guard([this] { showCharacter(); });
  loading_ = std::move(connection);
  characterAtlas_->loadAssets(loaded, {character->assetPrefix() + "_ui.atf"});
}

void ReadyCharacterPanel::showCharacter() {
  const Character* character = characterLog_ ? characterLog_->character() : nullptr;
  if (!character || !stage()) return;
  dropAnimation();
  auto frames = characterAtlas_->getTextures(character->assetPrefix() + "_1");
  if (frames.empty()) return;
  animation_ = std::make_shared<eng::MovieClip>(frames, FPS);
  animation_->setName("character");
  animation_->setLoop(true);
  const auto& pivot = frames.front()->pivot();
  animation_->setPivot(pivot ? pivot->x : animation_->width() / 2,
                       pivot ? pivot->y : animation_->height());
  animation_->setScale(CHARACTER_SCALE);
  animation_->setPosition(float(declaredWidth()) / 2, float(declaredHeight()) - GROUND);
  animation_->setTouchable(false);
  addChildAt(animation_, 0);
  animation_->play();
  if (services_.animationClock) services_.animationClock->add(animation_);
}

void ReadyCharacterPanel::dropAnimation() {
  if (!animation_) return;
  if (services_.animationClock) services_.animationClock->remove(animation_.get());
  animation_->removeFromParent(true);
  animation_.reset();
}

void ReadyCharacterPanel::reset(CharacterLogPtr characterLog) {
  if (!characterLog || characterLog == characterLog_) return;
  characterLog_ = std::move(characterLog);
  if (levelGage_) levelGage_->setCharacterLog(characterLog_);
  if (!stage()) return;
  loading_.reset();
  dropAnimation();
  characterAtlas_->dispose();
  loadCharacter();
}

void ReadyCharacterPanel::levelUpPressed() {
  const auto me = services_.me();
  if (!me) {
    if (services_.openGuestAlert) services_.openGuestAlert();
    return;
  }
  if (!characterLog_) return;
  if (!CharacterUpgrade::canLevelUp(*characterLog_)) {
    if (services_.openWindow)
      services_.openWindow(std::make_shared<AlertWindow>(tr(WindowTexts::CHARACTER_MAX_LEVEL)));
    return;
  }
  if (!services_.openCharacterUpgrade) return;
  const std::weak_ptr<ReadyCharacterPanel> panel =
      std::static_pointer_cast<ReadyCharacterPanel>(ptr());
  const std::weak_ptr<FacebookMe> player = me;
  const std::weak_ptr<CharacterLog> log = characterLog_;
  const LobbyServices* services = &services_;
  // The level-up action: pays and saves; once saved the gauge counts up and the top bar follows.
  auto levelUp = [panel, player, log, services] {
    const auto p = player.lock();
    const auto l = log.lock();
    if (!p || !l || !CharacterUpgrade::levelUp(*p, *l)) return;
    p->save([panel, services] {
      if (auto shown = panel.lock(); shown && shown->stage() && shown->levelGage_)
        shown->levelGage_->refresh(true);
      if (services->refreshGages) services->refreshGages();
    });
  };
  services_.openCharacterUpgrade(characterLog_, std::move(levelUp), characterAtlas_.get());
}

void ReadyCharacterPanel::removedFromStage() {
  loading_.reset();
  dropAnimation();
  levelGage_.reset();
  levelUpButton_.reset();
  Panel::removedFromStage();
  characterAtlas_->dispose();
}

}  // namespace pairora
