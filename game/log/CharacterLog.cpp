#include "game/log/CharacterLog.h"

#include <nlohmann/json.hpp>

#include "game/core/object/JsonReader.h"
#include "game/data/Character.h"

namespace pairora {

CharacterLog::CharacterLog(int characterID, int lv) : characterID_(characterID), lv_(lv) {}

std::shared_ptr<CharacterLog> CharacterLog::create(const nlohmann::json& record) {
  // Whatever it holds: what is missing or mistyped takes its default.
  JsonReader fields(record, "a character log");
  return std::make_shared<CharacterLog>(fields.integerOr("characterID", 0),
                                        fields.integerOr("lv", 1));
}

std::shared_ptr<CharacterLog> CharacterLog::read(JsonReader& record) {
  const std::optional<int> characterID = record.integer<int>("characterID");
  const int lv = record.integerOr("lv", 1);
  if (!characterID) return nullptr;
  return std::make_shared<CharacterLog>(*characterID, lv);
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
