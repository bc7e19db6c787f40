#include "game/ui/page/ReadyPage.h"

#include <algorithm>

#include "engine/skeleton/SkeletonClock.h"
#include "game/conf/GameConfig.h"
#include "game/core/manager/Ticker.h"
#include "game/data/Sale.h"
#include "game/log/FacebookMe.h"
#include "game/manager/media/GameAssetManager.h"
#include "game/manager/media/SoundManager.h"
#include "game/toolkit/IPageManagable.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/toolkit/asset/SkeletonHelper.h"
#include "game/ui/window/AlertWindow.h"
#include "game/ui/window/NewConfirmWindow.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora {

namespace {

// What a start changes, so that a start whose save fails can be taken back: the player keeps
// the heart and the items of a game that never began.
struct StartSnapshot {
  int heart;
  long long regenStartsAt;
  int coin;
  std::vector<std::pair<ItemLogPtr, int>> items;

  static StartSnapshot of(const FacebookMe& me) {
    StartSnapshot s{me.heart(), me.heart_regen_starts_at(), me.coin(), {}};
    for (const auto& log : me.equippedItemLogs)
      if (log) s.items.emplace_back(log, log->qty());
    return s;
  }
  void restore(FacebookMe& me) const {
    me.set_heart(heart);
    me.set_heart_regen_starts_at(regenStartsAt);
    me.setCoin(coin);
    for (const auto& [log, qty] : items) log->setQty(qty);
  }
};

}  // namespace

ReadyPage::ReadyPage(int gameWidth, int gameHeight, int parentWidth, int parentHeight)
    : Page(gameWidth, gameHeight, parentWidth, parentHeight,
           std::vector<std::string>{ATLAS, WINDOW_ATLAS}) {}

ReadyPage::~ReadyPage() = default;

void ReadyPage::setServices(LobbyServices services, ParseManager* parse) {
  services_ = std::move(services);
  gifts_ = std::make_unique<HeartGifts>(parse);
  inbox_ = std::make_unique<HeartInbox>(parse);
  // The page's own part: it lives for the whole run, so these may capture it.
  services_.pictures = &pictures_;
  services_.gifts = gifts_.get();
  services_.inbox = inbox_.get();
  services_.showPrepare = [this](bool show) { showPrepare(show); };
  services_.refreshHearts = [this] {
    if (heartPanel_) heartPanel_->tick();
  };
  services_.refreshGages = [this] { refreshGages(); };
  if (!services_.openWindow)
    services_.openWindow = [this](const std::shared_ptr<LoaderPanel>& window) {
      if (pageManagable()) pageManagable()->openWindow(window);
    };
  if (!services_.showProgress)
    services_.showProgress = [this](bool show) {
      if (pageManagable()) pageManagable()->showProgress(show);
    };
  if (!services_.click)
    services_.click = [this](eng::TouchEvent& e) {
      if (pageManagable()) pageManagable()->onButtonTouchBegan(e);
    };
}

void ReadyPage::addedToStage() {
  Page::addedToStage();
  if (!gifts_) setServices(std::move(services_), nullptr);
  services_.assets = assetHelper();
  services_.itemAssets = &GameAssetManager::current().itemAssetHelper();
  if (services_.showProgress) services_.showProgress(false);
  SoundManager::current().playBGM("mainBgm");
  buildBackground();
  buildTopBar();

  panelStack_ = placeStack(std::make_shared<PanelStack>(STACK_WIDTH, STACK_HEIGHT, services_));
  const auto player = me();
  CharacterLogPtr log = player ? player->characterLog() : nullptr;
  if (!log) log = std::make_shared<CharacterLog>(GameConfig::DEFAULT_CHARACTER_ID, 1);
  characterPanel_ =
      std::make_shared<ReadyCharacterPanel>(CHARACTER_SIZE, CHARACTER_SIZE, services_, log);
  // Between the top bar and the character button, its gauge and button overhanging below.
  const double characterScale =
      std::clamp(double(gameHeight() - CHARACTER_BELOW - CHARACTER_TOP) / CHARACTER_SIZE, 0.5, 1.0);
  const double characterSize = CHARACTER_SIZE * characterScale;
  add(characterPanel_, -(40 + characterSize), -(CHARACTER_BELOW + characterSize), "right",
      "bottom");
  characterPanel_->setScale(static_cast<float>(double(characterPanel_->scaleX()) * characterScale));
  buildButtons();
  preparePanel_ = placeStack(std::make_shared<PreparePanel>(STACK_WIDTH, STACK_HEIGHT, services_));
  preparePanel_->setVisible(false);
  showPrepare(isPreparePanelOpened_);
  coinGage_->refresh(false);
  rubyGage_->refresh(false);
}

template <class P>
std::shared_ptr<P> ReadyPage::placeStack(std::shared_ptr<P> panel) {
  // Below the top bar on the left, made smaller on a canvas too short for it.
  const double scale = std::clamp(double(gameHeight() - TOP_BAR - 8) / STACK_HEIGHT, 0.5, 1.0);
  add(panel, 20, TOP_BAR, "left", "top");
  panel->setScale(static_cast<float>(double(panel->scaleX()) * scale));
  return panel;
}

void ReadyPage::buildBackground() {
  background_ = GameAssetManager::current().bgSkeletonHelper().factory().buildArmature("ready_bg");
  if (!background_) return;
  add(background_, -640, -480, "center", "center");
  background_->setScale(background_->scaleX() * BACKGROUND_SCALE);
  background_->setTouchable(false);
  background_->play("0");
  eng::skeleton::clock().add(background_);
}

void ReadyPage::buildTopBar() {
  AssetHelper* assets = assetHelper();
  xpGage_ = add(std::make_shared<ReadyXpGage>(160, 36, assets), 30, 12);
  const auto player = me();
  xpGage_->reset(static_cast<double>(player ? player->exp() : 0));
  auto coins = [this]() -> long long {
    const auto p = me();
    return p ? p->coin() : 0;
  };
  auto rubies = [this]() -> long long {
    const auto p = me();
    return p ? p->ruby() : 0;
  };
  coinGage_ = add(std::make_shared<ReadyCoinGage>(
                      200, 36, assets, coins,
                      [this] {
                        if (!me()) {
                          if (services_.openGuestAlert) services_.openGuestAlert();
                        } else if (services_.openShop) {
                          services_.openShop("coinShop", Sale::forCoinShop());
                        }
                      },
                      services_.click),
                  230, 12);
  rubyGage_ = add(std::make_shared<ReadyRubyGage>(
                      160, 36, assets, rubies,
                      [this] {
                        if (!me()) {
                          if (services_.openGuestAlert) services_.openGuestAlert();
                        } else if (services_.openShop) {
                          services_.openShop("rubyShop", Sale::forRubyShop());
                        }
                      },
                      services_.click),
                  470, 12);
  heartPanel_ = add(std::make_shared<HeartPanel>(services_), 690, 12);
}

eng::ButtonPtr ReadyPage::addButton(const char* texture, int px, int py,
                                    std::function<void()> action) {
  auto button =
      std::make_shared<eng::Button>(assetHelper() ? assetHelper()->getTexture(texture) : nullptr);
  button->setName(texture);
  button->setScaleWhenDown(static_cast<float>(GameConfig::SCALE_WHEN_DOWN));
  add(button, px, py, "right", "bottom");
  EventManager::current().addTouchEvent_3(
      whileShown(), *button, [action = std::move(action)](eng::Event&) { action(); },
      services_.click);
  return button;
}

eng::ImagePtr ReadyPage::addShadow(const char* texture, int px, int py) {
  auto shadow =
      std::make_shared<eng::Image>(assetHelper() ? assetHelper()->getTexture(texture) : nullptr);
  shadow->setName(texture);
  shadow->setTouchable(false);
  return add(shadow, px, py, "right", "bottom");
}

void ReadyPage::buildButtons() {
  startShadow_ = addShadow("startGameBtn_shadow.png", -350, -104);
  rankingShadow_ = addShadow("ready_to_ranking_shadow.png", -580, -96);
  selectCharacterBtn_ = addButton("selectCharacterBtn_new", -350, -184, [this] {
    if (services_.openCharacterWindow) services_.openCharacterWindow();
  });
  readyBtn_ = addButton("readyBtn_new.png", -350, -110, [this] { showPrepare(true); });
  startBtn_ = addButton("startGameBtn_new", -350, -110, [this] { startGame(); });
  rankingBtn_ = addButton("ready_to_ranking_btn.png", -580, -102, [this] { showPrepare(false); });
  startBtn_->setVisible(false);
  rankingBtn_->setVisible(false);
  rankingShadow_->setVisible(false);
}

void ReadyPage::showPrepare(bool show) {
  if (!preparePanel_) return;
  preparePanel_->setVisible(show);
  startBtn_->setVisible(show);
  rankingBtn_->setVisible(show);
  rankingShadow_->setVisible(show);
  readyBtn_->setVisible(!show);
  panelStack_->setVisible(!show);
  startShadow_->setVisible(true);
}

bool ReadyPage::preparing() const { return preparePanel_ && preparePanel_->visible(); }

void ReadyPage::refreshGages() {
  if (coinGage_) coinGage_->refresh(true);
  if (rubyGage_) rubyGage_->refresh(true);
}

void ReadyPage::startGame() {
  const auto player = me();
  const int sum = preparePanel_ ? preparePanel_->sum() : 0;
  const long long now = Ticker::current().currentTime();
  const auto before = player ? std::optional(StartSnapshot::of(*player)) : std::nullopt;
  switch (StartSequence::start(player.get(), sum, now)) {
    case StartSequence::Outcome::NotEnoughCoins:
      if (services_.openWindow)
        services_.openWindow(
            std::make_shared<NewConfirmWindow>(tr(WindowTexts::NOT_ENOUGH_COINS), [this] {
              if (services_.openShop) services_.openShop("coinShop", Sale::forCoinShop());
            }));
      return;
    case StartSequence::Outcome::GuestGame:
      if (services_.showProgress) services_.showProgress(true);
      goNext();
      return;
    case StartSequence::Outcome::NotEnoughHearts:
      if (services_.openWindow)
        services_.openWindow(std::make_shared<AlertWindow>(tr(WindowTexts::NOT_ENOUGH_HEARTS)));
      return;
    case StartSequence::Outcome::Started:
      break;
  }
  if (services_.showProgress) services_.showProgress(true);
  SoundManager::current().playEffect("useCandy");
  // The progress window stays up until the game page replaces this one. The page lives for the
  // whole run; the callbacks reach it only while it is shown.
  const std::weak_ptr<ReadyPage> page = std::static_pointer_cast<ReadyPage>(ptr());
  player->save(
      [page] {
        if (auto p = page.lock(); p && p->stage()) p->goNext();
      },
      [page, player, snapshot = *before](const ParseFailure&) {
        snapshot.restore(*player);
        const auto p = page.lock();
        if (!p || !p->stage()) return;
        if (p->services_.showProgress) p->services_.showProgress(false);
        if (p->services_.openWindow)
          p->services_.openWindow(std::make_shared<AlertWindow>(tr(WindowTexts::GAME_NOT_STARTED)));
        p->refreshGages();
        if (p->heartPanel_) p->heartPanel_->refresh();
        if (p->preparePanel_) p->preparePanel_->showSum();
      });
}

void ReadyPage::onKeyDown(eng::KeyboardEvent& event) {
  if (!isBackKey(event.keyCode())) return;
  consume(event);
  if (preparing()) {
    showPrepare(false);
    return;
  }
  if (services_.openWindow)
    services_.openWindow(std::make_shared<NewConfirmWindow>(tr(WindowTexts::EXIT_GAME), [this] {
      if (services_.exitGame) services_.exitGame();
    }));
}

void ReadyPage::close() {
  if (background_) eng::skeleton::clock().remove(background_.get());
  background_.reset();
  heartPanel_.reset();
  xpGage_.reset();
  coinGage_.reset();
  rubyGage_.reset();
  panelStack_.reset();
  characterPanel_.reset();
  preparePanel_.reset();
  readyBtn_.reset();
  startBtn_.reset();
  selectCharacterBtn_.reset();
  rankingBtn_.reset();
  startShadow_.reset();
  rankingShadow_.reset();
  Page::close();
}

}  // namespace pairora
