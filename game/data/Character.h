#pragma once
// The built-in table of the five playable characters and the labels of their effects.
#include <string>
#include <vector>

#include "game/data/Data.h"
#include "game/data/ItemQty.h"

namespace pairora {

class CharacterEffect {
 public:
  static constexpr const char* PLAY_DURATION = "playDuration";
  static constexpr const char* FEVER_DURATION = "feverDuration";
  static constexpr const char* COMBO_DURATION = "comboDuration";
  static constexpr const char* XP_BONUS = "xpBonus";
  static constexpr const char* SCORE_BONUS = "scoreBonus";
  static constexpr const char* COIN_BONUS = "coinBonus";

  // The label record of an effect name, or null.
  static const CharacterEffect* find(const std::string& name);
  // Whether the effect adds a percentage of a game's earnings (the three bonuses) rather than
  // seconds.
  static bool isPercent(const std::string& name);

  const std::string& name() const { return name_; }
  const std::string& text() const { return text_; }

  CharacterEffect(std::string name, std::string text)
      : name_(std::move(name)), text_(std::move(text)) {}

 private:
  std::string name_;
  std::string text_;
};

class Character : public Data {
 public:
  // Rubies charged to unlock any character.
  static constexpr int UNLOCK_RUBIES = 7;

  // All five characters in id order; built on first use.
  static const std::vector<Character>& all();
  // The character with that id, or null.
  static const Character* find(int id);

  const std::string& assetPrefix() const { return assetPrefix_; }
  const std::string& detail() const { return detail_; }
  int unlockLevel() const { return unlockLevel_; }
  const std::vector<std::string>& effectNames() const { return effectNames_; }
  const std::vector<double>& initialValues() const { return initialValues_; }
  const std::vector<double>& valueForLevels() const { return valueForLevels_; }
  int levelUpCoin() const { return levelUpCoin_; }

  // The level from which the character can be unlocked, shown on a locked character's card in
  // the player's language ("Level 4 and up"; in Korean "Level 4부터").
  std::string lockStr() const;
  // 7 rubies, the same for every character.
  ItemQty unlockCost() const;
  // The i-th effect's value in a game at character level lv.
  double effectValue(std::size_t i, int lv) const;
  // The i-th effect's value as the level-up window shows it for a character at level lv: the
  // value at level lv + 1, which the level-up buys.
  double effectValueOnLevelUpWindow(std::size_t i, int lv) const;
  // The i-th effect's value at level lv as the player reads it: "+3 sec." of play time, "+3%"
  // of a bonus.
  std::string effectValueText(std::size_t i, int lv) const;
  // The i-th effect's label and its value at level lv, "Bonus score : +3%", as the character's
  // card, the level-up window and the result window all show it.
  std::string effectLine(std::size_t i, int lv) const;
  // The selection sound of the character ("selectTobo" ...).
  std::string selectSound() const;

  Character(int id_, std::string name_, std::string assetPrefix, std::string detail,
            int unlockLevel, std::vector<std::string> effectNames,
            std::vector<double> initialValues, std::vector<double> valueForLevels, int levelUpCoin);

 private:
  std::string assetPrefix_;
  std::string detail_;
  int unlockLevel_ = 1;
  std::vector<std::string> effectNames_;
  std::vector<double> initialValues_;
  std::vector<double> valueForLevels_;
  int levelUpCoin_ = 0;
};

}  // namespace pairora
