#pragma once
// What the player record asks of the screens after its own operations. The record never
// includes screen code: whoever holds the signed-in player (the game manager) hands the record
// its hooks together with its save queue. Empty hooks are skipped (checkLevelUp then goes
// straight on).
#include <functional>

namespace pairora {

struct PlayerHooks {
  // Refreshes the lobby's coin, ruby and heart displays after an upgrade was saved.
  std::function<void()> refreshGages;
  // Opens the level-up window, which continues with `next` when confirmed.
  std::function<void(std::function<void()> next)> openLevelUpWindow;
};

}  // namespace pairora
