#include "game/data/Character.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "game/conf/GameConfig.h"
#include "game/data/Item.h"
#include "game/lang/Translations.h"

namespace pairora {

namespace {
constexpr int LEVEL_UP_COIN = GameConfig::DEFAULT_LEVEL_UP_COIN;
}  // namespace

const CharacterEffect* CharacterEffect::find(const std::string& name) {
  static const std::map<std::string, CharacterEffect> data = [] {
    std::map<std::string, CharacterEffect> m;
    auto put = [&m](const char* n, const char* t) { m.emplace(n, CharacterEffect(n, t)); };
    // In English, translated where they are shown.
    put(PLAY_DURATION, N_("Playtime"));
    put(FEVER_DURATION, N_("Fever time"));
    put(COMBO_DURATION, N_("Combo window"));
    put(XP_BONUS, N_("Bonus XP"));
    put(SCORE_BONUS, N_("Bonus score"));
    put(COIN_BONUS, N_("Bonus coins"));
    return m;
  }();
  auto it = data.find(name);
  return it == data.end() ? nullptr : &it->second;
}

bool CharacterEffect::isPercent(const std::string& name) {
  return name == XP_BONUS || name == SCORE_BONUS || name == COIN_BONUS;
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
       N_("Tobo"),
       "tobo",
       N_("Playtime increases by level"),
       1,
       {CharacterEffect::PLAY_DURATION},
       {0},
       {1},
       LEVEL_UP_COIN},
      {2,
       N_("Kemi"),
       "kemi",
       N_("XP increases by level"),
       2,
       {CharacterEffect::XP_BONUS},
       {0},
       {1},
       LEVEL_UP_COIN},
      {3,
       N_("Rapa"),
       "rapa",
       N_("Play points increase by level"),
       3,
       {CharacterEffect::SCORE_BONUS},
       {0},
       {1},
       LEVEL_UP_COIN},
      {4,
       N_("Popo"),
       "popo",
       N_("Coins increase by level"),
       4,
       {CharacterEffect::COIN_BONUS},
       {0},
       {1},
       LEVEL_UP_COIN},
      {5,
       N_("Wela"),
       "wela",
       N_("Play points and coins increase by level"),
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

std::string Character::lockStr() const {
  return trf("Level %s and up", {std::to_string(unlockLevel_)});
}

ItemQty Character::unlockCost() const { return ItemQty{Item::RUBY_ID, UNLOCK_RUBIES}; }

double Character::effectValue(std::size_t i, int lv) const {
  if (i >= initialValues_.size() || i >= valueForLevels_.size()) return 0;
  return initialValues_[i] + valueForLevels_[i] * (lv - 1);
}

double Character::effectValueOnLevelUpWindow(std::size_t i, int lv) const {
  if (i >= initialValues_.size() || i >= valueForLevels_.size()) return 0;
  return effectValue(i, lv + 1);
}

std::string Character::effectValueText(std::size_t i, int lv) const {
  if (i >= effectNames_.size()) return {};
  const double value = effectValue(i, lv);
  char number[32];
  std::snprintf(number, sizeof number, std::floor(value) == value ? "%.0f" : "%.1f", value);
  if (CharacterEffect::isPercent(effectNames_[i])) return trf("+%s%%", {number});
  return trf("+%s sec.", {number});
}

std::string Character::effectLine(std::size_t i, int lv) const {
  if (i >= effectNames_.size()) return {};
  const CharacterEffect* effect = CharacterEffect::find(effectNames_[i]);
  return (effect ? tr(effect->text()) : effectNames_[i]) + " : " + effectValueText(i, lv);
}

std::string Character::selectSound() const { return "select" + name; }

}  // namespace pairora
