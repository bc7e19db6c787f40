#pragma once
// One player property of the prepare panel ("time", "hint", "fever" or "combo"): its icon
// button, "Lv." and its level above it, and a lock badge while the property is locked. A touch
// of the icon is reported to its owner, which decides what an unlocked property does.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Button.h"
#include "engine/display/Image.h"
#include "engine/text/TextField.h"
#include "game/toolkit/EventManager.h"
#include "game/toolkit/Panel.h"

namespace pairora {

class AssetHelper;

class PlayerPropSymbol : public Panel {
 public:
  static constexpr int WIDTH = 110;
  static constexpr int HEIGHT = 145;
  static constexpr float ICON_SCALE_WHEN_DOWN = 1.1f;

  using Touched = std::function<void(PlayerPropSymbol&)>;

  PlayerPropSymbol(std::string propName, AssetHelper* assetHelper, Touched touched,
                   EventManager::TouchFunc click);

  const std::string& propName() const { return propName_; }
  // Shows the level and the lock.
  void show(int level, bool locked);
  int level() const { return level_; }
  bool locked() const { return locked_; }

  const eng::ButtonPtr& icon() const { return icon_; }
  const eng::TextFieldPtr& levelText() const { return levelText_; }
  const eng::ImagePtr& lockBadge() const { return lockBadge_; }

 protected:
  void addedToStage() override;
  void removedFromStage() override;

 private:
  std::string propName_;
  AssetHelper* assetHelper_;
  Touched touched_;
  EventManager::TouchFunc click_;
  int level_ = 1;
  bool locked_ = true;
  eng::ButtonPtr icon_;
  eng::TextFieldPtr levelText_;
  eng::ImagePtr lockBadge_;
  eng::TexturePtr lockTexture_;
};

using PlayerPropSymbolPtr = std::shared_ptr<PlayerPropSymbol>;

}  // namespace pairora
