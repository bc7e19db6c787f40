#pragma once
// What the lobby's panels use around them, handed in by the ready page (which fills it from the
// screen manager's services and its own): the player, the windows of the other screens, the
// click of buttons, the backend's gift and inbox calls, the picture cache and the ready page's
// own actions. Every member may be empty: an empty action does nothing, an empty player is no
// player.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/display/Juggler.h"
#include "engine/render/Texture.h"
#include "game/data/Sale.h"
#include "game/log/CharacterLog.h"
#include "game/toolkit/EventManager.h"

namespace pairora {

class FacebookMe;
class LoaderPanel;
class AssetHelper;
class ProfilePictures;
class HeartGifts;
class HeartInbox;

struct LobbyServices {
  // --- from the screen manager ------------------------------------------------------------------
  std::function<std::shared_ptr<FacebookMe>()> player;
  // Opens a window centred on the window layer.
  std::function<void(const std::shared_ptr<LoaderPanel>&)> openWindow;
  std::function<void(bool)> showProgress;
  EventManager::TouchFunc click;
  std::function<void()> openGuestAlert;
  std::function<void(const std::string& shopName, std::vector<Sale> sales)> openShop;
  std::function<void()> openCharacterWindow;
  std::function<void()> openSettingWindow;
  // The player upgrade window, filled (level, icon picture, what a level adds, price, the
  // level-up action) and opened.
  std::function<void(int level, eng::TexturePtr icon, std::string text, int price,
                     std::function<void()> yes)>
      openPlayerUpgrade;
  // The character upgrade window, filled (the log, the level-up action, the atlas holding the
  // character's frames) and opened.
  std::function<void(CharacterLogPtr log, std::function<void()> yes, AssetHelper* characterAtlas)>
      openCharacterUpgrade;
  // The social network's request dialog (message, title); done runs when it ends, however.
  std::function<eng::Connection(const std::string& message, const std::string& title,
                                std::function<void()> done)>
      invite;
  // The request dialog inviting one friend (userId) to the game with the message; done runs when
  // it ends, however.
  std::function<eng::Connection(const std::string& userId, const std::string& message,
                                std::function<void()> done)>
      inviteFriend;
  // Loads the friends ranking again (the backend's scores); done once it is in.
  std::function<eng::Connection(std::function<void()> done)> reloadRanking;
  // Quits the application (the exit question's yes).
  std::function<void()> exitGame;
  // Frame animations of the lobby (the character).
  eng::Juggler* animationClock = nullptr;

  // --- from the ready page ----------------------------------------------------------------------
  AssetHelper* assets = nullptr;      // the ready page's atlas
  AssetHelper* itemAssets = nullptr;  // the shared item atlas
  ProfilePictures* pictures = nullptr;
  HeartGifts* gifts = nullptr;
  HeartInbox* inbox = nullptr;
  std::function<void(bool)> showPrepare;
  // The hearts panel redraws (after a heart was received).
  std::function<void()> refreshHearts;
  // The counters of the top bar move to the player's values.
  std::function<void()> refreshGages;

  std::shared_ptr<FacebookMe> me() const { return player ? player() : nullptr; }
};

}  // namespace pairora
