#include "game/manager/GameManager.h"

#include "engine/core/Log.h"
#include "engine/store/LocalStore.h"
#include "engine/time/Timer.h"
#include "game/account/PlayerAccount.h"
#include "game/bridge/ParseExtension.h"
#include "game/conf/Settings.h"
#include "game/core/manager/Ticker.h"
#include "game/helper/GameHelper.h"
#include "game/log/FacebookMe.h"
#include "game/manager/UIManager.h"
#include "game/messenger/MessengerExtension.h"
#include "game/parse/ParseManager.h"
#include "game/play/LevelUpReward.h"
#include "game/social/MakeSocialNetwork.h"
#include "game/social/SocialNetwork.h"
#include "game/ui/window/AlertWindow.h"
#include "game/ui/window/ErrorWindow.h"
#include "game/ui/window/LevelUpWindow.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora {

ParseManager* GameManager::backend() {
  // Without an endpoint nothing is created or saved: the guest plays in memory.
  ParseManager* parse = ParseManager::current();
  return parse && !parse->endpoint().empty() ? parse : nullptr;
}

GameManager& GameManager::current() {
  static GameManager manager;
  return manager;
}

GameManager::GameManager() : pendingResults_(GameHelper::getLocalStore()) {
  // The backend client, from the deployment settings. A request that finally fails opens the
  // error window, whose CLOSE also closes the progress window the caller was waiting behind.
  const Settings& settings = Settings::current();
  ParseManager::make(settings.parse_url, settings.parse_app_id, settings.parse_rest_key, "",
                     [](const ParseFailure&) {
                       UIManager::current().openWindow(std::make_shared<ErrorWindow>());
                     });
  eng::LocalStore& store = GameHelper::getLocalStore();
  // A store that cannot be written keeps the player's progress in memory only: they are told
  // once, and the store tries again (LocalStore).
  // The window opens on the next frame, above whatever the failed write came with (a result).
  store.setWriteFailureHook([this](const std::string&) {
    storeAlert_ = eng::delay(0, [] {
      UIManager::current().whenFirstPageShown([] {
        UIManager::current().openWindow(
            std::make_shared<AlertWindow>(tr(WindowTexts::PROGRESS_NOT_KEPT)));
      });
    });
  });
  account_ = std::make_unique<PlayerAccount>(store);
  social_ = makeSocialNetwork(settings, store);
  messenger_ = std::make_unique<MessengerExtension>(*social_, *account_, *this,
                                                    MessengerExtension::Backend(&backend));
  extension_ = std::make_unique<ParseExtension>(ParseExtension::Backend(&backend), *account_, *this,
                                                *social_, *messenger_);
  extension_->onError = [] { UIManager::current().openWindow(std::make_shared<ErrorWindow>()); };
  extension_->onPlayerLoaded = [this] { settlePendingResult(); };
}

GameManager::~GameManager() = default;

void GameManager::setMe(std::shared_ptr<FacebookMe> me) {
  me_ = std::move(me);
  if (!me_) return;
  if (ParseManager* parse = backend()) me_->setSaveQueue(parse->saveQueue());
  // After a saved upgrade the record refreshes the lobby's counters; after a game result that
  // raised its level it opens the level-up window, which pays the reward. The record holds its
  // hooks, so they hold it weakly.
  me_->setHooks({.refreshGages = [] { UIManager::current().refreshGages(); },
                 .openLevelUpWindow =
                     [player = std::weak_ptr<FacebookMe>(me_)](std::function<void()> next) {
                       auto& manager = GameManager::current();
                       auto reward =
                           std::make_shared<LevelUpReward>(player.lock(), &manager.pendingResults_);
                       UIManager::current().openWindow(
                           std::make_shared<LevelUpWindow>(std::move(reward), std::move(next)));
                     }});
}

void GameManager::settlePendingResult() {
  if (!me_) return;
  auto entry = pendingResults_.read();
  // A result this run earned while the record could not be loaded is still on screen: its
  // window pays it (on the loaded record), here it only learns the record's values.
  const bool learnOnly = entry && !entry->beforeKnown && pendingResults_.writtenThisRun(*entry);
  const bool deviceRecord = !me_->id().empty() && me_->id() == account_->deviceRecordId();
  const PendingResults::Settlement settled = pendingResults_.settle(*me_, deviceRecord, learnOnly);
  if (!settled.owed || learnOnly) return;
  if (settled.learned) entry = pendingResults_.read();
  if (!settled.changed()) {
    pendingResults_.clear();
    return;
  }
  eng::log::info("player record: a game result left unsaved by the last run is paid now");
  me_->save(
      [pending = &pendingResults_, entry] {
        if (entry) pending->clearIf(*entry);
      },
      [](const ParseFailure& failure) {
        // The entry stays: the next start pays it (the record's values tell it was not saved).
        eng::log::warn("player record: the unsaved game result could not be saved (" +
                       failure.describe() + ")");
      });
}

void GameManager::update(double passedTime) {
  if (!me_) return;
  Ticker& ticker = Ticker::current();
  ticker.setElapsedTime(ticker.elapsedTime() + passedTime);
}

}  // namespace pairora
