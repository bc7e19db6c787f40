#pragma once
// What the character that plays adds to a game's earnings.
//
// Each bonus effect the character carries (xpBonus, scoreBonus, coinBonus) is worth its
// Character::effectValue at the character's level (0 at level 1, one more per level, 19 at
// level 20) and adds that many percent of what the game earned, rounded up, so that a bonus
// above 0 adds something to every earning above 0:
//   score = the card game's score and the bonus game's together, plus scoreBonus % of them;
//   xp    = a point of experience per XP_PER_SCORE points of that score, plus xpBonus % of it;
//   coins = the coins the card game paid, plus coinBonus % of them.
// The character's card, its level-up window and the result window write these percentages the
// same way (Character::effectLine). playDuration is the game page's: seconds added to the play
// time, not an earning.
#include <string>

namespace pairora {

class Character;
class CharacterLog;

class CharacterBonus {
 public:
  // No character: nothing is added.
  CharacterBonus() = default;
  CharacterBonus(const Character* character, int level);
  // Of a character log (null: none).
  static CharacterBonus of(const CharacterLog* log);

  const Character* character() const { return character_; }
  int level() const { return level_; }
  // The percentage the effect adds (0 for an effect the character does not carry).
  int percent(const std::string& effect) const;
  // What the effect adds to `amount`: percent(effect) % of it, rounded up; 0 for an amount or a
  // percentage of 0 or less.
  long long added(const std::string& effect, long long amount) const;
  // percent % of amount, rounded up (0 when either is 0 or less).
  static long long percentOf(long long amount, int percent);

 private:
  const Character* character_ = nullptr;
  int level_ = 1;
};

}  // namespace pairora
