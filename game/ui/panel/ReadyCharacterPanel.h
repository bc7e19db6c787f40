#pragma once
// The player's current character on the ready page: its idle animation, large, from an atlas of
// its own (loaded for the character shown, freed when it changes or the panel leaves), its level
// gauge, and the button that raises its level through the character upgrade window.
#include <memory>

#include "engine/core/Connection.h"
#include "engine/display/Button.h"
#include "engine/display/MovieClip.h"
#include "game/log/CharacterLog.h"
#include "game/toolkit/Panel.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/ui/gage/CharacterLvGage.h"

namespace pairora {

struct LobbyServices;

class ReadyCharacterPanel : public Panel {
 public:
  static constexpr double FPS = 30;
  static constexpr float CHARACTER_SCALE = 1.1f;
  static constexpr float GROUND = 30;  // the character stands this far above the bottom edge
  static constexpr float LEVEL_UP_SCALE = 0.85f;

  // services outlives the panel.
  ReadyCharacterPanel(int w, int h, const LobbyServices& services, CharacterLogPtr characterLog);
  ~ReadyCharacterPanel() override;

  const CharacterLogPtr& characterLog() const { return characterLog_; }
  // Shows another character (the character window's choice); the same log changes nothing.
  void reset(CharacterLogPtr characterLog);
  // The level-up button's action.
  void levelUpPressed();

  const std::shared_ptr<CharacterLvGage>& levelGage() const { return levelGage_; }
  const eng::ButtonPtr& levelUpButton() const { return levelUpButton_; }
  const eng::MovieClipPtr& animation() const { return animation_; }
  AssetHelper& characterAtlas() { return *characterAtlas_; }

 protected:
  void addedToStage() override;
  void removedFromStage() override;

 private:
  void loadCharacter();
  void showCharacter();
  void dropAnimation();

  const LobbyServices& services_;
  CharacterLogPtr characterLog_;
  std::unique_ptr<AssetHelper> characterAtlas_;
  std::shared_ptr<CharacterLvGage> levelGage_;
  eng::ButtonPtr levelUpButton_;
  eng::MovieClipPtr animation_;
  eng::Connection loading_;
};

using ReadyCharacterPanelPtr = std::shared_ptr<ReadyCharacterPanel>;

}  // namespace pairora
