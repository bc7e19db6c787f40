#pragma once
// What each item taken into a game does, keyed by item id. Items without an entry (107 and any
// other) only have their symbol disabled.
#include <vector>

namespace pairora {

class CardGame;

struct ItemEffect {
  // Where the copy of an automatic item flies before the item is used.
  enum class Gauge { None, Fever, Time };

  int itemID;
  // Used by itself in the ready phase (else when the player taps its symbol).
  bool automatic;
  Gauge flightTarget;
  void (*apply)(CardGame& game);
};

struct ItemEffects {
  static constexpr double COMBO_BONUS = 1;                 // 101: seconds of combo window
  static constexpr double SHOW_ALL_TIME = 3;               // 102
  static constexpr double TIME_BONUS = 10;                 // 103: seconds of play
  static constexpr double FEVER_BONUS = 1;                 // 104: seconds of every later fever
  static constexpr double COLUMN_REVEAL_GAP = 0.5;         // 105
  static constexpr double COLUMN_REVEAL_STAY_SHARE = 0.8;  // 105: of HINT_CARD_OPEN_DURATION
  static constexpr double FEVER_TIME = 3;                  // 106

  static const std::vector<ItemEffect>& all();
  // The effect of that item, or null.
  static const ItemEffect* find(int itemID);
  static bool isAutomatic(int itemID);
};

}  // namespace pairora
