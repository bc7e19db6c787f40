#pragma once
// Raising the character playing by one level: its name and idle animation, "Lv. " level "/20",
// what each of its effects gives at the next level, and the price in coins (the character's
// level-up coins times its level). Yes checks the coins as it is triggered: with enough, the
// caller's level-up function runs and the window closes; otherwise the player is asked whether
// to go to the coin shop, which opens above this window. The window changes no record itself.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/MovieClip.h"
#include "game/log/CharacterLog.h"
#include "game/ui/window/Window.h"
#include "game/ui/window/WindowServices.h"

namespace pairora {

class AssetHelper;

class CharacterLevelUpWindow : public Window {
 public:
  static constexpr int WIDTH = 720;
  static constexpr int HEIGHT = 640;
  static constexpr int EFFECT_Y = 200;
  static constexpr int EFFECT_STEP = 35;  // between two effect lines
  static constexpr int EFFECT_WIDTH = 380;
  static constexpr double FPS = 30;

  CharacterLevelUpWindow();

  void reset(CharacterLogPtr characterLog, std::function<void()> yesFunc,
             AssetHelper* characterAssetHelper);
  const CharacterLogPtr& characterLog() const { return characterLog_; }
  void setCharacterLog(CharacterLogPtr log) { characterLog_ = std::move(log); }
  const std::function<void()>& yesFunc() const { return yesFunc_; }
  void setYesFunc(std::function<void()> yesFunc) { yesFunc_ = std::move(yesFunc); }
  const WindowServices& services() const { return services_; }
  void setServices(WindowServices services) { services_ = std::move(services); }

  // The price shown: the log's level-up coins (0 without a log).
  long long price() const;
  // What yes does: the coin check, then the caller's function and the closing.
  void chooseYes();

 protected:
  void show() override;
  void removedFromStage() override;

 private:
  CharacterLogPtr characterLog_;
  std::function<void()> yesFunc_;
  AssetHelper* characterAssets_ = nullptr;
  WindowServices services_;
  eng::MovieClipPtr animation_;
};

}  // namespace pairora
