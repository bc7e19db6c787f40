#pragma once
// One row of the friends ranking: its background (the player's own row yellow, the others
// alternating light grey and white), the rank (a medal for rows 1 to 3, the number from row 4),
// the friend's picture with their character's icon, name and season score, and the heart button
// with the time left before the next gift (the blocked picture for a friend who takes none, none
// in the player's own row). Ticked once a second while on the stage, it keeps the button and the
// wait text in step with the game clock.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Connection.h"
#include "engine/display/Button.h"
#include "engine/display/Image.h"
#include "engine/text/TextField.h"
#include "game/core/object/ITickable.h"
#include "game/kakao/FacebookGameFriend.h"
#include "game/lobby/RankingRules.h"
#include "game/toolkit/EventManager.h"
#include "game/toolkit/ListSymbol.h"

namespace pairora {

class AssetHelper;
class ProfilePictures;
class ProfileSymbol;

class RankingSymbol : public ListSymbol, public ITickable, public ILoadableSymbol {
 public:
  static constexpr int WIDTH = 600;
  static constexpr int HEIGHT = 120;

  // What the row needs around it: the ready page's and the item atlas, the picture cache, the
  // player's user id, the "click" of a button and where a heart gift is asked for.
  struct Context {
    AssetHelper* assets = nullptr;
    AssetHelper* itemAssets = nullptr;
    ProfilePictures* pictures = nullptr;
    std::string ownUserId;
    EventManager::TouchFunc click;
    std::function<void(RankingSymbol&)> sendHeart;
    // A friend who does not play yet is invited instead.
    std::function<void(RankingSymbol&)> invite;
    // Opaque faces of the row's background (the player's own, the first, third... and the
    // others) and of the picture's frame, shared by the rows; drawn as copies, which cost far
    // less than filling rectangles. Without them the row fills its rectangles.
    eng::TexturePtr ownFace, oddFace, evenFace, frameFace;
  };

  static std::shared_ptr<RankingSymbol> make(const Context& context, FacebookGameFriendPtr row,
                                             int rank);
  RankingSymbol(Context context, FacebookGameFriendPtr row, int rank);

  const FacebookGameFriendPtr& kakaoGameFriend() const { return friend_; }
  long long bestScore() const;
  int rank() const { return rank_; }
  // The heart button's state now.
  RankingRules::Gift gift() const { return gift_; }

  // Rewrites the button and the wait text from the clock.
  void tick() override;
  // Starts the picture's load, and catches up with the clock (the scroller calls it whenever
  // the row is in view).
  void load() override;

  const eng::ButtonPtr& sendButton() const { return sendButton_; }
  // The invitation of a friend who does not play yet (in the heart button's place), or null.
  const eng::ButtonPtr& inviteButton() const { return inviteButton_; }
  const eng::ImagePtr& blockedImage() const { return blockedImage_; }
  const eng::TextFieldPtr& waitText() const { return waitText_; }
  const eng::TextFieldPtr& scoreText() const { return scoreText_; }
  const eng::TextFieldPtr& nameText() const { return nameText_; }
  const std::shared_ptr<ProfileSymbol>& profile() const { return profile_; }

 protected:
  void addedToStage() override;
  void removedFromStage() override;

 private:
  void build();
  // Throws the row's content away and builds it again (a friend found blocking gifts).
  void rebuild();
  void clearParts();

  Context context_;
  FacebookGameFriendPtr friend_;
  int rank_;
  RankingRules::Gift gift_ = RankingRules::Gift::None;
  bool stale_ = false;  // a tick came while the row was out of view
  eng::ButtonPtr sendButton_;
  eng::ButtonPtr inviteButton_;
  eng::TexturePtr enabledFace_, laterFace_;
  eng::ImagePtr blockedImage_;
  eng::TextFieldPtr waitText_;
  eng::TextFieldPtr scoreText_;
  eng::TextFieldPtr nameText_;
  std::shared_ptr<ProfileSymbol> profile_;
  eng::Connection ticking_;
};

using RankingSymbolPtr = std::shared_ptr<RankingSymbol>;

}  // namespace pairora
