#pragma once
// Raising one of the player's four properties by one level: the property's icon, "Lv. " level
// "/50", what one level adds and the price in coins. Yes checks the coins as it is triggered:
// with enough, the caller's level-up function runs and the window closes; otherwise the player
// is asked whether to go to the coin shop, which opens above this window. The window changes no
// record itself.
#include <functional>
#include <string>

#include "engine/display/Image.h"
#include "game/ui/window/Window.h"
#include "game/ui/window/WindowServices.h"

namespace pairora {

class PlayerLevelUpWindow : public Window {
 public:
  static constexpr int WIDTH = 720;
  static constexpr int HEIGHT = 540;

  PlayerLevelUpWindow();

  // The window takes the icon over: it is disposed with the window's content as it closes.
  void reset(int currentLv, eng::ImagePtr iconImg, std::string levelUpTxt, int coin,
             std::function<void()> yesFunc);
  // The same with a fresh image of the icon's picture (the picture stays its atlas's).
  void reset(int currentLv, const eng::TexturePtr& iconTexture, std::string levelUpTxt, int coin,
             std::function<void()> yesFunc);
  int currentLv() const { return currentLv_; }
  const std::string& levelUpText() const { return levelUpText_; }
  void setLevelUpText(std::string text) { levelUpText_ = std::move(text); }
  int coin() const { return coin_; }
  void setCoin(int coin) { coin_ = coin; }
  const std::function<void()>& yesFunc() const { return yesFunc_; }
  void setYesFunc(std::function<void()> yesFunc) { yesFunc_ = std::move(yesFunc); }
  const WindowServices& services() const { return services_; }
  void setServices(WindowServices services) { services_ = std::move(services); }

  // What yes does: the coin check, then the caller's function and the closing.
  void chooseYes();

 protected:
  void addedToStage() override;

 private:
  int currentLv_ = 1;
  eng::ImagePtr icon_;
  std::string levelUpText_;
  int coin_ = 0;
  std::function<void()> yesFunc_;
  WindowServices services_;
};

}  // namespace pairora
