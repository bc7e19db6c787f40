#include "game/ui/gage/CharacterLvGage.h"

#include "engine/display/Image.h"
#include "game/conf/GameConfig.h"

namespace pairora {

CharacterLvGage::CharacterLvGage(int width, int height, CharacterLogPtr characterLog)
    : DrawnGage(width, height),
      characterLog_(std::move(characterLog)),
      maxValue_(GameConfig::MAX_CHARACTER_LV) {}

void CharacterLvGage::setCharacterLog(CharacterLogPtr log) {
  characterLog_ = std::move(log);
  refresh(false);
}

void CharacterLvGage::refresh(bool useTween) {
  reset(characterLog_ ? characterLog_->lv() : 0, useTween);
}

void CharacterLvGage::build() {
  const int w = declaredWidth(), h = declaredHeight();
  addChild(std::make_shared<eng::Image>(ownRoundRect(w, h, 0x000000, 0.7, h)));
  clip_ = addChild(std::make_shared<eng::Sprite>());
  clip_->addChild(std::make_shared<eng::Image>(ownRoundRect(w, h, 0xB8E719, 0.7, h)));
  valueText_ = addChild(makeText(float(w), float(h), "", "stroke", 24, 0xFFFFFF));
}

void CharacterLvGage::draw() {
  clipToShare(*clip_, showingValue, maxValue_, float(declaredWidth()), float(declaredHeight()));
  const int level = static_cast<int>(currentValue());
  valueText_->setText("Lv." + std::to_string(level) + "/" + std::to_string(maxValue_));
}

void CharacterLvGage::removedFromStage() {
  clip_.reset();
  DrawnGage::removedFromStage();
}

}  // namespace pairora
