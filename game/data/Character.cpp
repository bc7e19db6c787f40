#include "game/data/Character.h"

#include <map>

#include "game/conf/GameConfig.h"
#include "game/data/Item.h"

namespace pairora {

namespace {
constexpr int LEVEL_UP_COIN = GameConfig::DEFAULT_LEVEL_UP_COIN;
}  // namespace

const CharacterEffect* CharacterEffect::find(const std::string& name) {
  static const std::map<std::string, CharacterEffect> data = [] {
    std::map<std::string, CharacterEffect> m;
    auto put = [&m](const char* n, const char* t) { m.emplace(n, CharacterEffect(n, t)); };
    put(PLAY_DURATION, "Playtime");
    put(FEVER_DURATION, "피버지속");
    put(COMBO_DURATION, "콤보판정");
    put(XP_BONUS, "보너스 경험치");
    put(SCORE_BONUS, "보너스 스코어");
    put(COIN_BONUS, "보너스 코인");
    return m;
  }();
  auto it = data.find(name);
  return it == data.end() ? nullptr : &it->second;
}

Character::Character(int id_, std::string name_, std::string assetPrefix, std::string detail,
                     int unlockLevel, std::vector<std::string> effectNames,
                     std::vector<double> initialValues, std::vector<double> valueForLevels,
                     int levelUpCoin)
    : Data{id_, std::move(name_), 1},
      assetPrefix_(std::move(assetPrefix)),
      detail_(std::move(detail)),
      unlockLevel_(unlockLevel),
      effectNames_(std::move(effectNames)),
      initialValues_(std::move(initialValues)),
      valueForLevels_(std::move(valueForLevels)),
      levelUpCoin_(levelUpCoin) {}

const std::vector<Character>& Character::all() {
  static const std::vector<Character> table{
      {1,
       "Tobo",
       "tobo",
       "Playtime increases by level",
       1,
       {CharacterEffect::PLAY_DURATION},
       {0},
       {1},
       LEVEL_UP_COIN},
      {2,
       "Kemi",
       "kemi",
       "XP increases by level",
       2,
       {CharacterEffect::XP_BONUS},
       {0},
       {1},
       LEVEL_UP_COIN},
      {3,
       "Rapa",
       "rapa",
       "Play points increase by level",
       3,
       {CharacterEffect::SCORE_BONUS},
       {0},
       {1},
       LEVEL_UP_COIN},
      {4,
       "Popo",
       "popo",
       "Coins increase by level",
       4,
       {CharacterEffect::COIN_BONUS},
       {0},
       {1},
       LEVEL_UP_COIN},
      {5,
       "Wela",
       "wela",
       "Play points and coins increase by level",
       5,
       {CharacterEffect::SCORE_BONUS, CharacterEffect::COIN_BONUS},
       {0, 0},
       {1, 1},
       LEVEL_UP_COIN},
  };
  return table;
}

const Character* Character::find(int id) {
  static const std::map<int, const Character*> byId = [] {
    std::map<int, const Character*> m;
    for (const Character& c : all()) m.emplace(c.id, &c);
    return m;
  }();
  auto it = byId.find(id);
  return it == byId.end() ? nullptr : it->second;
}

std::string Character::lockStr() const { return "Level " + std::to_string(unlockLevel_) + "부터"; }

ItemQty Character::unlockCost() const { return ItemQty{Item::RUBY_ID, UNLOCK_RUBIES}; }

double Character::effectValue(std::size_t i, int lv) const {
  if (i >= initialValues_.size() || i >= valueForLevels_.size()) return 0;
  return initialValues_[i] + valueForLevels_[i] * (lv - 1);
}

double Character::effectValueOnLevelUpWindow(std::size_t i, int lv) const {
  if (i >= initialValues_.size() || i >= valueForLevels_.size()) return 0;
  return initialValues_[i] + valueForLevels_[i] * (lv + 1);
}

std::string Character::selectSound() const { return "select" + name; }

}  // namespace pairora
