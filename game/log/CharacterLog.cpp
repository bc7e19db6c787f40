#include "game/log/CharacterLog.h"

#include <nlohmann/json.hpp>

#include "game/core/object/ObjRead.h"
#include "game/data/Character.h"

namespace pairora {

CharacterLog::CharacterLog(int characterID, int lv) : characterID_(characterID), lv_(lv) {}

std::shared_ptr<CharacterLog> CharacterLog::create(const nlohmann::json& record) {
  return std::make_shared<CharacterLog>(obj::readInt(record, "characterID"),
                                        obj::readInt(record, "lv", 1));
}

const Character* CharacterLog::character() const { return Character::find(characterID_); }

long long CharacterLog::calcLevelUpCoin() const {
  const Character* c = character();
  return c ? static_cast<long long>(c->levelUpCoin()) * lv_ : 0;
}

nlohmann::json CharacterLog::toObj() const {
  nlohmann::json o = nlohmann::json::object();
  o["characterID"] = characterID_;
  o["lv"] = lv_;
  return o;
}

}  // namespace pairora
