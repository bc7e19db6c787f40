#include "game/manager/GameManager.h"

#include "game/conf/Settings.h"
#include "game/core/manager/Ticker.h"
#include "game/log/FacebookMe.h"
#include "game/manager/UIManager.h"
#include "game/parse/ParseManager.h"
#include "game/ui/window/ErrorWindow.h"

namespace pairora {

GameManager& GameManager::current() {
  static GameManager manager;
  return manager;
}

GameManager::GameManager() {
  // The backend client, from the deployment settings. Without them requests simply fail,
  // which guest play never notices. A request that finally fails opens the error window,
  // whose CLOSE also closes the progress window the caller was waiting behind.
  const Settings& settings = Settings::current();
  ParseManager::make(settings.parse_url, settings.parse_app_id, settings.parse_rest_key, "",
                     [](const ParseFailure&) {
                       UIManager::current().openWindow(std::make_shared<ErrorWindow>());
                     });
}

void GameManager::setMe(std::shared_ptr<FacebookMe> me) {
  me_ = std::move(me);
  if (!me_) return;
  if (ParseManager* parse = ParseManager::current()) me_->setSaveQueue(parse->saveQueue());
  // After a saved upgrade the record refreshes the lobby's counters.
  me_->setHooks(
      {.refreshGages = [] { UIManager::current().refreshGages(); }, .openLevelUpWindow = nullptr});
}

void GameManager::update(double passedTime) {
  if (!me_) return;
  Ticker& ticker = Ticker::current();
  ticker.setElapsedTime(ticker.elapsedTime() + passedTime);
}

}  // namespace pairora
