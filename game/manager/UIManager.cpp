#include "game/manager/UIManager.h"

#include "engine/app/Application.h"
#include "engine/app/TypeName.h"
#include "engine/core/Trace.h"
#include "game/bridge/ParseExtension.h"
#include "game/conf/GameConfig.h"
#include "game/conf/Settings.h"
#include "game/core/helper/ApplicationHelper.h"
#include "game/data/Sale.h"
#include "game/helper/GameHelper.h"
#include "game/log/CharacterLog.h"
#include "game/log/FacebookMe.h"
#include "game/manager/GameManager.h"
#include "game/manager/Main.h"
#include "game/manager/StartSignIn.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/manager/media/SoundManager.h"
#include "game/parse/ParseManager.h"
#include "game/social/SocialNetwork.h"
#include "game/toolkit/Viewport.h"
#include "game/ui/page/BonusGamePage.h"
#include "game/ui/page/GamePage.h"
#include "game/ui/page/ReadyPage.h"
#include "game/ui/page/TitlePage.h"
#include "game/ui/window/AlertWindow.h"
#include "game/ui/window/CharacterLevelUpWindow.h"
#include "game/ui/window/CharacterWindow.h"
#include "game/ui/window/ConfirmWindow.h"
#include "game/ui/window/NewConfirmWindow.h"
#include "game/ui/window/PauseWindow.h"
#include "game/ui/window/PlayerLevelUpWindow.h"
#include "game/ui/window/ProgressWindow.h"
#include "game/ui/window/SettingWindow.h"
#include "game/ui/window/ShopWindow.h"
#include "game/ui/window/Window.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora {

namespace {

std::string nameOf(const eng::DisplayObject& object) { return eng::plainTypeName(typeid(object)); }

void traceWindow(const eng::DisplayObject& window, const char* action) {
  if (!eng::trace::enabled()) return;
  nlohmann::json event{{"name", nameOf(window)}, {"action", action}};
  const auto* popup = dynamic_cast<const Window*>(&window);
  if (std::string text = popup ? popup->shownText() : ""; !text.empty()) event["text"] = text;
  eng::trace::emit("window", std::move(event));
}

}  // namespace

UIManager& UIManager::current() {
  static UIManager manager;
  return manager;
}

UIManager::~UIManager() = default;

int UIManager::gameHeightFor(int viewportWidth, int viewportHeight) {
  if (viewportWidth <= 0) return 0;
  return static_cast<int>(static_cast<long long>(GameConfig::GAME_WIDTH) * viewportHeight /
                          viewportWidth);
}

int UIManager::gameWidth() const { return GameConfig::GAME_WIDTH; }

int UIManager::gameHeight() const {
  return started() ? gameHeight_ : gameHeightFor(Viewport::width(), Viewport::height());
}

CanvasSize UIManager::windowCanvas() const { return canvasFor(gameWidth(), gameHeight(), 720); }

void UIManager::start(eng::DisplayObjectContainer& main) {
  if (started()) return;
  main_ = &main;
  currentPage_.reset();
  const int vw = Viewport::width();
  const int vh = Viewport::height();
  scale_ = static_cast<double>(vw) / GameConfig::GAME_WIDTH;
  gameHeight_ = gameHeightFor(vw, vh);

  const CanvasSize layer = windowCanvas();
  windowContainer_ = std::make_shared<Container>(layer.width, layer.height, vw, vh);
  windowClosing_ = windowContainer_->connect(eng::Event::REMOVED, [this](eng::Event& e) {
    // Sent before the window is detached, so its parent still tells a window from its content.
    const auto* window = e.targetAs<eng::DisplayObject>();
    if (window && isOpen(*window)) {
      traceWindow(*window, "close");
    }
  });
  main.addChild(windowContainer_);
  topLayer_ = std::make_shared<eng::Sprite>();
  main.addChild(topLayer_);

  bounsGamePage_ = std::make_shared<BonusGamePage>(gameWidth(), gameHeight_, vw, vh);
  gamePage_ = std::make_shared<GamePage>(gameWidth(), gameHeight_, vw, vh);
  readyPage_ = std::make_shared<ReadyPage>(gameWidth(), gameHeight_, vw, vh);
  titlePage_ = std::make_shared<TitlePage>(gameWidth(), gameHeight_, vw, vh);
  titlePage_->setNextPage(readyPage_);
  readyPage_->setPrevPage(titlePage_);
  readyPage_->setNextPage(gamePage_);
  gamePage_->setPrevPage(readyPage_);
  gamePage_->setNextPage(bounsGamePage_);
  // The game page reads the player and turns its cards' faces on the game's clocks.
  gamePage_->setPlayerFunc([] { return GameManager::current().me(); });
  gamePage_->setAnimationClock(&GameManager::current().animationClock());
  gamePage_->setPendingResults(&GameManager::current().pendingResults());
  // The bonus game jumps on the same clock, pauses in the shared pause window and returns to
  // the ready page.
  bounsGamePage_->setAnimationClock(&GameManager::current().animationClock());
  bounsGamePage_->setPauseWindowFunc([this] { return pauseWindow(); });
  bounsGamePage_->setReadyPage(readyPage_);
  readyPage_->setServices(lobbyServices(), ParseManager::current());
  // The title page signs the player in through the bridge; its characters jump on that clock.
  titlePage_->setBridge(GameManager::current().extension());
  titlePage_->setAnimationClock(&GameManager::current().animationClock());

  const double delay = ApplicationHelper::isWindow() ? TITLE_DELAY_ON_WINDOWS : TITLE_DELAY;
  titleDelay_ = eng::delay(delay * 1000, [this] {
    if (!opensFirstPage_) return;
    // The first page opens once the stored player is signed in (or the run plays as a guest);
    // the sign-in's completion is held like the delay, so it ends with the manager.
    auto openFirst = eng::guard([this] {
      std::shared_ptr<Page> first = titlePage_;
      if (startPage_ == "ready") first = readyPage_;
      if (startPage_ == "game") first = gamePage_;
      if (startPage_ == "bonus") first = bounsGamePage_;
      // The title page loads the shared atlases when it opens; a page opened in its place
      // needs them just the same (dialog buttons, item pictures).
      if (first != titlePage_) GameAssetManager::current().loadAssets([] {});
      openPage(first);
    });
    titleDelay_ = std::move(openFirst.connection);
    // The title page signs the player in itself; a page opened in its place (development)
    // signs the device's player in first (StartSignIn).
    ParseExtension* const bridge =
        startPage_ == "title" ? nullptr : GameManager::current().extension();
    if (bridge) {
      StartSignIn::View view;
      view.tellUnreachable = [this] {
        whenFirstPageShown([this] {
          openWindow(std::make_shared<AlertWindow>(tr(WindowTexts::SERVER_UNREACHABLE)));
        });
      };
      view.refresh = [this] { refreshGages(); };
      startSignIn_ = std::make_unique<StartSignIn>(*bridge, std::move(view));
      startSignIn_->start(std::move(openFirst.callback));
    } else {
      openFirst.callback();
    }
  });

  GameAssetManager::current().loadBG_2();
}

bool UIManager::setStartPage(const std::string& name) {
  if (name != "title" && name != "ready" && name != "game" && name != "bonus") return false;
  startPage_ = name;
  return true;
}

void UIManager::openPage(const std::shared_ptr<Page>& page) {
  if (!page || !started()) return;
  page->setPageManagable(this);
  const bool hasFiles = page->atlasFileNames().has_value() || page->skeletonFileNames().has_value();
  if (!hasFiles) {
    showPage(page);
    return;
  }
  std::weak_ptr<Page> weakPage = page;
  page->load([this, weakPage] {
    if (auto loaded = weakPage.lock()) showPage(loaded);
  });
}

void UIManager::showPage(const std::shared_ptr<Page>& page) {
  if (!started()) return;
  removeAllWindows();
  if (currentPage_) currentPage_->close();
  currentPage_ = page;
  main_->addChildAt(page, 0);
  eng::trace::emit("page", {{"name", nameOf(*page)}});
  firstPageShown_ = true;
  if (auto then = std::move(afterFirstPage_)) {
    afterFirstPage_ = nullptr;
    then();
  }
  auto waiting = std::move(whenFirstPage_);
  whenFirstPage_.clear();
  for (auto& fn : waiting) fn();
}

void UIManager::whenFirstPageShown(std::function<void()> fn) {
  if (firstPageShown_) return fn();
  whenFirstPage_.push_back(std::move(fn));
}

bool UIManager::isOpen(const eng::DisplayObject& window) const {
  return windowContainer_ && window.parent() == windowContainer_.get();
}

void UIManager::removeAllWindows() {
  // Every window goes, bottom first and without its closing fade; each one's content is
  // discarded as it leaves the stage.
  while (windowContainer_->numChildren() > 0) windowContainer_->removeChildAt(0);
}

void UIManager::openWindow(const std::shared_ptr<LoaderPanel>& window, std::optional<double> px,
                           std::optional<double> py, const std::string& hAlign,
                           const std::string& vAlign) {
  if (!window || !windowContainer_) return;
  const double x = px.value_or(-static_cast<double>(window->width()) / 2);
  const double y = py.value_or(-static_cast<double>(window->height()) / 2);
  const std::string h = hAlign.empty() ? "center" : hAlign;
  const std::string v = vAlign.empty() ? "center" : vAlign;
  auto* popup = dynamic_cast<Window*>(window.get());
  if (popup) popup->setHost(this);
  if (isOpen(*window)) {
    // Already open: placed again and brought to the top without leaving the stage (a window
    // in its closing fade stays open).
    if (popup && popup->closing()) popup->cancelClose();
    const eng::Point at = windowContainer_->placement(x, y, h, v);
    window->setPosition(at.x, at.y);
    windowContainer_->setChildIndex(window.get(), windowContainer_->numChildren() - 1);
  } else {
    windowContainer_->add(window, x, y, h, v);
  }
  traceWindow(*window, "open");
}

void UIManager::showProgress(bool show) {
  if (show) {
    openWindow(progressWindow());
  } else if (progressWindow_ && isOpen(*progressWindow_)) {
    progressWindow_->close();
  }
}

void UIManager::openGuestAlertWindow() {
  openWindow(std::make_shared<NewConfirmWindow>(tr(WindowTexts::GUEST_LOGIN), [] {
    auto& ui = UIManager::current();
    ui.openPage(ui.titlePage());
  }));
}

void UIManager::openShopWindow(const std::string& shopName, std::vector<Sale> sales) {
  const auto& shop = shopWindow();
  shop->setShopName(shopName);
  shop->setSales(std::move(sales));
  openWindow(shop);
}

void UIManager::openCharacterWindow() { openWindow(characterWindow()); }

void UIManager::openCharacterLevelUpWindow(std::shared_ptr<CharacterLog> characterLog,
                                           std::function<void()> yesFunc,
                                           AssetHelper* characterAssets) {
  const auto& window = characterLevelUpWindow();
  window->reset(std::move(characterLog), std::move(yesFunc), characterAssets);
  openWindow(window);
}

void UIManager::openPlayerLevelUpWindow(int currentLv, eng::ImagePtr iconImg,
                                        std::string levelUpTxt, int coin,
                                        std::function<void()> yesFunc) {
  const auto& window = playerLevelUpWindow();
  window->reset(currentLv, std::move(iconImg), std::move(levelUpTxt), coin, std::move(yesFunc));
  openWindow(window);
}

void UIManager::openSettingWindow() { openWindow(settingWindow()); }

SettingWindow::Account UIManager::settingAccount() {
  // The manager and the game manager live for the whole run; these reach them through current().
  SettingWindow::Account account;
  account.bridge = [] { return GameManager::current().extension(); };
  account.signedOut = [] {
    GameManager::current().logout();
    UIManager& ui = UIManager::current();
    ui.openPage(ui.titlePage());
  };
  account.withdrawn = [] {
    // Nothing of the player stays on the device: the bridge forgot the record's id, and a game
    // result it still owed goes too.
    GameManager::current().pendingResults().clear();
    GameManager::current().logout();
    UIManager& ui = UIManager::current();
    ui.openPage(ui.titlePage());
  };
  account.openSignIn = [] {
    UIManager& ui = UIManager::current();
    ui.openPage(ui.titlePage());
  };
  account.openURL = [](const std::string& url) {
    eng::Application* app = eng::Application::current();
    return app != nullptr && app->openURL(url);
  };
  account.supportEmail = Settings::current().support_email;
  account.changeLanguage = [](const std::string& code) {
    if (!Translations::current().use(code)) return;
    GameHelper::writeLanguage(code);
    GameAssetManager::current().useLanguageFonts();
    // Every screen is built afresh in the new language: the page the settings were opened
    // over (which takes every window down), then the settings again.
    UIManager& ui = UIManager::current();
    if (const auto page = ui.currentPage()) ui.openPage(page);
    ui.openSettingWindow();
  };
  return account;
}

WindowServices UIManager::windowServices() {
  // The manager lives for the whole run; these reach it through current().
  WindowServices services;
  services.player = [] { return GameManager::current().me(); };
  services.animationClock = &GameManager::current().animationClock();
  services.refreshGages = [] { UIManager::current().refreshGages(); };
  services.characterChanged = [] {
    const auto& ready = UIManager::current().readyPage();
    const auto& me = GameManager::current().me();
    if (!ready || ready->stage() == nullptr || !me || !me->characterLog()) return;
    if (const auto& panel = ready->characterPanel()) panel->reset(me->characterLog());
  };
  services.openShop = [](const std::string& shopName, const std::vector<Sale>& sales) {
    UIManager::current().openShopWindow(shopName, sales);
  };
  return services;
}

void UIManager::refreshGages() {
  if (!readyPage_ || readyPage_->stage() == nullptr) return;
  readyPage_->refreshGages();
  if (const auto& hearts = readyPage_->heartPanel()) hearts->refresh();
}

LobbyServices UIManager::lobbyServices() {
  // The screen manager outlives its pages, so these may capture it.
  LobbyServices lobby;
  lobby.player = [] { return GameManager::current().me(); };
  lobby.openGuestAlert = [this] { openGuestAlertWindow(); };
  lobby.openShop = [this](const std::string& name, std::vector<Sale> sales) {
    openShopWindow(name, std::move(sales));
  };
  lobby.openCharacterWindow = [this] { openCharacterWindow(); };
  lobby.openSettingWindow = [this] { openSettingWindow(); };
  lobby.openPlayerUpgrade = [this](int level, const eng::TexturePtr& icon, std::string text,
                                   int price, std::function<void()> yes) {
    const auto& window = playerLevelUpWindow();
    window->reset(level, icon, std::move(text), price, std::move(yes));
    openWindow(window);
  };
  lobby.openCharacterUpgrade = [this](CharacterLogPtr log, std::function<void()> yes,
                                      AssetHelper* characterAtlas) {
    openCharacterLevelUpWindow(std::move(log), std::move(yes), characterAtlas);
  };
  // The social network's request dialog, to one friend or (no user id) to those the player picks;
  // `done` runs when it ends, however it ends.
  auto requestDialog = [](const std::string& userId, const std::string& message,
                          std::function<void()> done) {
    return GameManager::current().social().showRequestDialog(userId, message,
                                                             [done = std::move(done)](SocialError) {
                                                               if (done) done();
                                                             });
  };
  lobby.invite = [requestDialog](const std::string& message, const std::string& /*title*/,
                                 std::function<void()> done) {
    return requestDialog("", message, std::move(done));
  };
  lobby.inviteFriend = requestDialog;
  lobby.exitGame = [] {
    if (Main* main = Main::current()) main->exit();
  };
  lobby.animationClock = &GameManager::current().animationClock();
  return lobby;
}

void UIManager::onButtonTouchBegan(eng::TouchEvent& touchEvent) {
  SoundManager::current().playEffect("click");
  touchEvent.stopPropagation();
}

const std::shared_ptr<PauseWindow>& UIManager::pauseWindow() {
  if (!pauseWindow_)
    pauseWindow_ = std::make_shared<PauseWindow>(gameWidth() / 2, windowCanvas().height / 2);
  return pauseWindow_;
}

const std::shared_ptr<ConfirmWindow>& UIManager::confirmWindow() {
  if (!confirmWindow_) confirmWindow_ = std::make_shared<ConfirmWindow>();
  return confirmWindow_;
}

const std::shared_ptr<PlayerLevelUpWindow>& UIManager::playerLevelUpWindow() {
  if (!playerLevelUpWindow_) {
    playerLevelUpWindow_ = std::make_shared<PlayerLevelUpWindow>();
    playerLevelUpWindow_->setServices(windowServices());
  }
  return playerLevelUpWindow_;
}

const std::shared_ptr<CharacterLevelUpWindow>& UIManager::characterLevelUpWindow() {
  if (!characterLevelUpWindow_) {
    characterLevelUpWindow_ = std::make_shared<CharacterLevelUpWindow>();
    characterLevelUpWindow_->setServices(windowServices());
  }
  return characterLevelUpWindow_;
}

const std::shared_ptr<SettingWindow>& UIManager::settingWindow() {
  if (!settingWindow_) {
    settingWindow_ = std::make_shared<SettingWindow>();
    settingWindow_->setServices(windowServices());
    settingWindow_->setAccount(settingAccount());
  }
  return settingWindow_;
}

const std::shared_ptr<ShopWindow>& UIManager::shopWindow() {
  if (!shopWindow_) {
    shopWindow_ = std::make_shared<ShopWindow>(ShopWindow::WIDTH, ShopWindow::HEIGHT);
    shopWindow_->setServices(windowServices());
  }
  return shopWindow_;
}

const std::shared_ptr<CharacterWindow>& UIManager::characterWindow() {
  if (!characterWindow_) {
    characterWindow_ =
        std::make_shared<CharacterWindow>(gameWidth() - 40, windowCanvas().height - 40);
    characterWindow_->setServices(windowServices());
  }
  return characterWindow_;
}

const std::shared_ptr<ProgressWindow>& UIManager::progressWindow() {
  if (!progressWindow_)
    progressWindow_ = std::make_shared<ProgressWindow>(windowCanvas().width, windowCanvas().height);
  return progressWindow_;
}

void UIManager::reset() {
  titleDelay_.reset();
  startSignIn_.reset();
  firstPageShown_ = false;
  whenFirstPage_.clear();
  if (windowContainer_) {
    removeAllWindows();
    windowContainer_->removeFromParent();
  }
  if (currentPage_) currentPage_->close();
  if (topLayer_) topLayer_->removeFromParent();
  main_ = nullptr;
  windowContainer_.reset();
  topLayer_.reset();
  currentPage_.reset();
  scale_ = 1;
  gameHeight_ = 0;
  titlePage_.reset();
  readyPage_.reset();
  gamePage_.reset();
  bounsGamePage_.reset();
  pauseWindow_.reset();
  confirmWindow_.reset();
  playerLevelUpWindow_.reset();
  characterLevelUpWindow_.reset();
  settingWindow_.reset();
  shopWindow_.reset();
  characterWindow_.reset();
  progressWindow_.reset();
  startPage_ = "title";
  opensFirstPage_ = true;
  afterFirstPage_ = nullptr;
}

}  // namespace pairora
