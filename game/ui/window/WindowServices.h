#pragma once
// What the lobby's windows (shop, character window, upgrade windows, settings) work with beyond
// the screen they are shown on: the signed-in player, the clock of their frame animations, and
// the parts of the lobby that follow their changes. The screen manager hands a copy to each of
// these windows; an empty entry does nothing (a window shown without a lobby behind it).
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class Juggler;
}

namespace pairora {

class FacebookMe;
class Sale;

struct WindowServices {
  // The signed-in player; null when nobody is signed in.
  std::function<std::shared_ptr<FacebookMe>()> player;
  // Advances the windows' frame animations (the characters); null leaves them standing.
  eng::Juggler* animationClock = nullptr;
  // Redraws the lobby's coin and ruby counters and its hearts.
  std::function<void()> refreshGages;
  // The lobby's character panel shows the player's current character.
  std::function<void()> characterChanged;
  // Opens the screen manager's shop with these offers.
  std::function<void(const std::string& shopName, const std::vector<Sale>& sales)> openShop;

  std::shared_ptr<FacebookMe> me() const { return player ? player() : nullptr; }
};

}  // namespace pairora
