#pragma once
// Where the player record reaches the screens. The screen side installs these; the record
// never includes screen code. Unset hooks are skipped (checkLevelUp then goes straight on).
#include <functional>

namespace pairora {

struct PlayerHooks {
  // Refreshes the lobby's coin, ruby and heart displays after an upgrade was saved.
  static std::function<void()>& refreshGages();
  // Opens the level-up window, which continues with `next` when confirmed.
  static std::function<void(std::function<void()> next)>& openLevelUpWindow();
};

}  // namespace pairora
