#include "game/manager/GameManager.h"

#include "game/conf/Settings.h"
#include "game/core/manager/Ticker.h"
#include "game/log/FacebookMe.h"
#include "game/parse/ParseManager.h"

namespace pairora {

GameManager& GameManager::current() {
  static GameManager manager;
  return manager;
}

GameManager::GameManager() {
  // The backend client, from the deployment settings. Without them requests simply fail,
  // which guest play never notices.
  const Settings& settings = Settings::current();
  ParseManager::make(settings.parse_url, settings.parse_app_id, settings.parse_rest_key);
}

void GameManager::update(double passedTime) {
  if (!me_) return;
  Ticker& ticker = Ticker::current();
  ticker.setElapsedTime(ticker.elapsedTime() + passedTime);
}

}  // namespace pairora
