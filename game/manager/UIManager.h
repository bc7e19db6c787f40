#pragma once
// The screen manager: the design canvas, the four pages and their links, the one page shown at
// a time, the window layer above it, the reused windows, and a few shared services (progress
// window, guest alert, shop, lobby counters, the click of buttons).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/Image.h"
#include "engine/display/Sprite.h"
#include "engine/display/TouchEvent.h"
#include "engine/time/Timer.h"
#include "game/toolkit/CanvasFit.h"
#include "game/toolkit/Container.h"
#include "game/toolkit/IPageManagable.h"
#include "game/toolkit/LoaderPanel.h"
#include "game/toolkit/Page.h"
#include "game/ui/panel/LobbyServices.h"
#include "game/ui/window/IWindowHost.h"
#include "game/ui/window/SettingWindow.h"
#include "game/ui/window/WindowServices.h"

namespace pairora {

class Sale;
class TitlePage;
class ReadyPage;
class GamePage;
class BonusGamePage;
class PauseWindow;
class ConfirmWindow;
class PlayerLevelUpWindow;
class CharacterLevelUpWindow;
class ShopWindow;
class CharacterWindow;
class ProgressWindow;
class CharacterLog;
class AssetHelper;
class StartSignIn;

class UIManager : public IPageManagable, public IWindowHost {
 public:
  // Seconds from start() to the title page (on a Windows desktop: 0.5).
  static constexpr double TITLE_DELAY = 2;
  static constexpr double TITLE_DELAY_ON_WINDOWS = 0.5;

  static UIManager& current();
  ~UIManager() override;

  // 1280 × viewport height / viewport width, cut to an integer.
  static int gameHeightFor(int viewportWidth, int viewportHeight);

  // Builds the window layer and the pages under main and opens the title page after the
  // delay. Runs once; later calls are ignored.
  void start(eng::DisplayObjectContainer& main);

  void openPage(const std::shared_ptr<Page>& page) override;
  // Centred by default; a window already open is moved to the top. A Window gets this manager
  // as its host.
  void openWindow(const std::shared_ptr<LoaderPanel>& window,
                  std::optional<double> px = std::nullopt, std::optional<double> py = std::nullopt,
                  const std::string& hAlign = "", const std::string& vAlign = "") override;
  // true opens the progress window; false closes it when it is open.
  void showProgress(bool show = true) override;
  void openGuestAlertWindow();

  // The lobby's windows, each the single instance below, configured and opened centred.
  // "coinShop", "rubyShop" or "heartShop" with its offers (Sale::forCoinShop() ...).
  void openShopWindow(const std::string& shopName, std::vector<Sale> sales);
  void openCharacterWindow();
  // Raising the character of characterLog; yesFunc runs once the player confirms and has the
  // coins. characterAssets holds the character's "_1" frames (the character panel's atlas).
  void openCharacterLevelUpWindow(std::shared_ptr<CharacterLog> characterLog,
                                  std::function<void()> yesFunc, AssetHelper* characterAssets);
  // Raising a player property from currentLv for coin coins; the window takes the icon over.
  void openPlayerLevelUpWindow(int currentLv, eng::ImagePtr iconImg, std::string levelUpTxt,
                               int coin, std::function<void()> yesFunc);
  void openSettingWindow();
  // What the lobby's windows work with: the signed-in player, the animation clock, the lobby.
  WindowServices windowServices();
  // What the settings window does to the player's account: the bridge, signing out and in,
  // leaving for good, the support mail.
  SettingWindow::Account settingAccount();
  // While the ready page is on the stage, redraws its counters; otherwise nothing.
  void refreshGages();
  // Plays "click" and stops the touch from reaching the ancestors.
  void onButtonTouchBegan(eng::TouchEvent& touchEvent) override;

  // The page opened after the start-up delay: "title" (the default), or for development
  // "ready", "game" or "bonus" with no player signed in. False for another name.
  bool setStartPage(const std::string& name);
  const std::string& startPage() const { return startPage_; }
  // false: start() opens no page after its delay (tests that show a page of their own).
  void setOpensFirstPage(bool opens) { opensFirstPage_ = opens; }
  // Runs once, right after the first page is shown (development: a window opened over it).
  void setAfterFirstPage(std::function<void()> then) { afterFirstPage_ = std::move(then); }
  // Runs fn once the first page is shown, at once when it is (a window opened before it would be
  // taken down with the page's opening).
  void whenFirstPageShown(std::function<void()> fn);

  bool started() const { return main_ != nullptr; }
  eng::DisplayObjectContainer* main() const { return main_; }
  const std::shared_ptr<Container>& windowContainer() const { return windowContainer_; }
  const std::shared_ptr<Page>& currentPage() const { return currentPage_; }
  double scale() const { return scale_; }
  int gameWidth() const;
  int gameHeight() const override;
  // The design canvas of the window layer: the screen's, or on a screen wider than 16:9 one
  // 720 units high (and wider), so that every window fits and keeps its proportions.
  CanvasSize windowCanvas() const;

  const std::shared_ptr<TitlePage>& titlePage() const { return titlePage_; }
  const std::shared_ptr<ReadyPage>& readyPage() const { return readyPage_; }
  const std::shared_ptr<GamePage>& gamePage() const { return gamePage_; }
  const std::shared_ptr<BonusGamePage>& bounsGamePage() const { return bounsGamePage_; }

  const std::shared_ptr<PauseWindow>& pauseWindow();
  const std::shared_ptr<ConfirmWindow>& confirmWindow();
  const std::shared_ptr<PlayerLevelUpWindow>& playerLevelUpWindow();
  const std::shared_ptr<CharacterLevelUpWindow>& characterLevelUpWindow();
  const std::shared_ptr<SettingWindow>& settingWindow();
  const std::shared_ptr<ShopWindow>& shopWindow();
  const std::shared_ptr<CharacterWindow>& characterWindow();
  const std::shared_ptr<ProgressWindow>& progressWindow();

  // Takes everything down and forgets start() (tests, shutdown).
  void reset();

 private:
  UIManager() = default;
  void showPage(const std::shared_ptr<Page>& page);
  // What the ready page uses of the application.
  LobbyServices lobbyServices();
  // Whether the object is one of the windows on the window layer.
  bool isOpen(const eng::DisplayObject& window) const;
  void removeAllWindows();

  eng::DisplayObjectContainer* main_ = nullptr;
  std::shared_ptr<Container> windowContainer_;
  eng::Connection windowClosing_;  // traces each window leaving the window layer
  std::shared_ptr<eng::Sprite> topLayer_;
  std::shared_ptr<Page> currentPage_;
  double scale_ = 1;
  int gameHeight_ = 0;
  eng::Connection titleDelay_;  // the title page's opening, cancelled with the manager
  std::string startPage_ = "title";
  bool opensFirstPage_ = true;
  std::function<void()> afterFirstPage_;
  bool firstPageShown_ = false;
  std::vector<std::function<void()>> whenFirstPage_;
  std::unique_ptr<StartSignIn> startSignIn_;  // the sign-in of a run opened on another page

  std::shared_ptr<TitlePage> titlePage_;
  std::shared_ptr<ReadyPage> readyPage_;
  std::shared_ptr<GamePage> gamePage_;
  std::shared_ptr<BonusGamePage> bounsGamePage_;

  std::shared_ptr<PauseWindow> pauseWindow_;
  std::shared_ptr<ConfirmWindow> confirmWindow_;
  std::shared_ptr<PlayerLevelUpWindow> playerLevelUpWindow_;
  std::shared_ptr<CharacterLevelUpWindow> characterLevelUpWindow_;
  std::shared_ptr<SettingWindow> settingWindow_;
  std::shared_ptr<ShopWindow> shopWindow_;
  std::shared_ptr<CharacterWindow> characterWindow_;
  std::shared_ptr<ProgressWindow> progressWindow_;
};

}  // namespace pairora
