#include "game/log/PlayerHooks.h"

namespace pairora {

std::function<void()>& PlayerHooks::refreshGages() {
  static std::function<void()> hook;
  return hook;
}

std::function<void(std::function<void()>)>& PlayerHooks::openLevelUpWindow() {
  static std::function<void(std::function<void()>)> hook;
  return hook;
}

}  // namespace pairora
