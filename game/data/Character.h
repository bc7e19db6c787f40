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

  // "Level " + unlockLevel + "부터", shown on a locked character's card.
  std::string lockStr() const;
  // 7 rubies, the same for every character.
  ItemQty unlockCost() const;
  // The i-th effect's value in a game at character level lv.
  double effectValue(std::size_t i, int lv) const;
  // The i-th effect's value as the level-up window shows it for a character at level lv.
  double effectValueOnLevelUpWindow(std::size_t i, int lv) const;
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
