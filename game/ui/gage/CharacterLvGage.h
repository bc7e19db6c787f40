#pragma once
// The level of the lobby's character: a black rounded bar, a green bar filled in proportion to
// the shown level over the highest level, and "Lv." level "/" highest level.
#include "engine/display/Sprite.h"
#include "game/log/CharacterLog.h"
#include "game/ui/gage/DrawnGage.h"

namespace pairora {

class CharacterLvGage : public DrawnGage {
 public:
  CharacterLvGage(int width, int height, CharacterLogPtr characterLog);

  int maxValue() const { return maxValue_; }
  void setMaxValue(int v) { maxValue_ = v; }
  const CharacterLogPtr& characterLog() const { return characterLog_; }
  // Shows another log's level at once.
  void setCharacterLog(CharacterLogPtr log);
  // Moves the gauge to its log's level.
  void refresh(bool useTween = true);

 protected:
  void build() override;
  void draw() override;
  void removedFromStage() override;

 private:
  CharacterLogPtr characterLog_;
  int maxValue_;
  eng::SpritePtr clip_;
};

}  // namespace pairora
