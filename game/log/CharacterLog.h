#pragma once
// One owned character and its level. Its key is the character id in decimal; its id stays empty.
#include <memory>

#include "game/log/Log.h"

namespace pairora {

class Character;
class JsonReader;

class CharacterLog : public Log {
 public:
  CharacterLog(int characterID, int lv);
  // From an object with "characterID" and "lv" (1 when absent or of another type).
  static std::shared_ptr<CharacterLog> create(const nlohmann::json& record);
  // The same through a reader that notes what is missing or mistyped; null then.
  static std::shared_ptr<CharacterLog> read(JsonReader& record);

  int characterID() const { return characterID_; }
  int lv() const { return lv_; }
  void setLv(int lv) { lv_ = lv; }
  std::string key() const override { return std::to_string(characterID_); }
  std::string className() const override { return "CharacterLog"; }
  // Null for an id outside the catalog.
  const Character* character() const;
  // Coins for one level-up: the character's levelUpCoin times the current level.
  long long calcLevelUpCoin() const;
  // Exactly {"characterID", "lv"}.
  nlohmann::json toObj() const override;

 private:
  int characterID_;
  int lv_;
};

using CharacterLogPtr = std::shared_ptr<CharacterLog>;

}  // namespace pairora
