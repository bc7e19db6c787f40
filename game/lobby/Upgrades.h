#pragma once
// The rules of the lobby's upgrades: the four player properties of the prepare panel (level,
// lock, price, what one level adds) and the level of the current character (price, the maximum).
#include <string>

namespace pairora {

class FacebookMe;
class CharacterLog;

struct PropertyUpgrade {
  // The property words in the panel's order: "time", "hint", "fever", "combo".
  static const char* const WORDS[4];

  // The record's level field of a word: "timeLv"...
  static std::string levelField(const std::string& word);
  // The property's level; 1 without a player (or for an unknown word).
  static int level(const FacebookMe* me, const std::string& word);
  // Locked without a player, or while the player's level is below the property's.
  static bool locked(const FacebookMe* me, const std::string& word);
  // The coins of the next level: 1000 x the current level.
  static int price(int level);
  // What one level adds, as the upgrade window says it.
  static std::string upgradeText(const std::string& word);
};

struct CharacterUpgrade {
  // A character below the highest level can be raised.
  static bool canLevelUp(const CharacterLog& log);
  // Raises the character one level and pays levelUpCoin x the level it had, when it is below
  // the highest level and the player has the coins. Returns whether it did (the caller saves).
  static bool levelUp(FacebookMe& me, CharacterLog& log);
};

// The experience gauge: the level of an experience total, how far it has come within the level
// (0 to 1) and that as a whole percentage.
struct XpProgress {
  int level = 0;
  double progress = 0;
  int percent = 0;

  static XpProgress of(long long xp);
};

// The message badge of the panel stack: nothing for 0, the count up to 99, "99" beyond.
std::string messageBadgeText(std::size_t count);

}  // namespace pairora
