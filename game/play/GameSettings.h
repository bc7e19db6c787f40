#pragma once
// What one game starts with: the length of the game clock, the combo window, the hints and the
// length of a fever, from the player's properties and the character's effects.
namespace pairora {

class FacebookMe;
class CharacterLog;

struct GameSettings {
  // Without a signed-in player.
  static constexpr double GUEST_PLAY_DURATION = 30;
  static constexpr double GUEST_COMBO_DURATION = 2;
  static constexpr int GUEST_HINTS = 1;
  // A fever of fever level 1 (ten tenths of a second), as a new player's: a guest's fever is
  // no longer than a signed-in player's.
  static constexpr double GUEST_FEVER_DURATION = 1;

  double playDuration = GUEST_PLAY_DURATION;  // seconds
  double comboDuration = GUEST_COMBO_DURATION;
  int hints = GUEST_HINTS;
  double feverDuration = GUEST_FEVER_DURATION;

  // The player's properties (a guest's without a player), then every effect of the current
  // character (`log`) that names a setting adds its value at the character's level; of the
  // effect names only "playDuration" is one.
  static GameSettings of(const FacebookMe* me, const CharacterLog* log);
};

}  // namespace pairora
