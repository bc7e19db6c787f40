#include "game/manager/StoredPlayer.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/bridge/ParseExtension.h"
#include "game/core/object/ObjRead.h"
#include "game/helper/GameHelper.h"
#include "game/log/FacebookMe.h"
#include "game/manager/GameManager.h"
#include "game/parse/ParseManager.h"

namespace pairora {

void StoredPlayer::signIn(std::function<void()> done) {
  const auto id = GameHelper::storedId();
  ParseManager* parse = ParseManager::current();
  if (!id || id->empty() || !parse || parse->endpoint().empty()) {
    if (done) done();
    return;
  }
  auto finish = std::make_shared<std::function<void()>>(std::move(done));
  auto failed = [finish](const ParseFailure& failure) {
    eng::log::warn("player record: could not be loaded (" + failure.describe() +
                   "); playing as a guest");
    if (*finish) (*finish)();
  };
  auto load = [id = *id, finish, failed] {
    ParseManager* client = ParseManager::current();
    if (!client) {
      if (*finish) (*finish)();
      return;
    }
    client->findByID(
        [id, finish](const nlohmann::json& stored) {
          if (stored.is_object() && stored.contains("objectId")) {
            auto me = FacebookMe::make(id);
            me->init(stored);
            // The sign-in sets these; the stored ones keep the record as it was.
            me->set_user_id(obj::readString(stored, "user_id"));
            me->set_nickname(obj::readString(stored, "nickname"));
            GameManager::current().setMe(me);
            GameManager::current().settlePendingResult();
          } else {
            eng::log::warn("player record: the stored id names no record; playing as a guest");
          }
          if (*finish) (*finish)();
        },
        FacebookMe::CLASS_NAME, id, failed);
  };
  // The record is read, and later saved, as the device's own backend user.
  ParseExtension* bridge = GameManager::current().extension();
  if (!bridge) return load();
  bridge->signInToBackend(load, failed);
}

}  // namespace pairora
