#pragma once
// One card of the character window: the character's name, description and jumping animation,
// and what the player can do with it: nothing but look (the character playing: "selected"),
// select it (owned, with its level on a badge), buy it for 7 rubies (its unlock level reached),
// or wait for the level written on its lock. The card shows; what its buttons do is handed in.
//
// A tap on the card (a touch that ends on it without dragging the list) plays the character's
// sound and, unless it is the character playing, its animation once. A touch on a button stops
// at the button: it neither drags the list nor counts as a tap.
#include <functional>
#include <memory>
#include <vector>

#include "engine/display/Button.h"
#include "engine/display/Image.h"
#include "engine/display/MovieClip.h"
#include "engine/display/TouchEvent.h"
#include "engine/render/Texture.h"
#include "engine/text/TextField.h"
#include "game/log/PlayerEconomy.h"
#include "game/toolkit/ListSymbol.h"

namespace eng {
class Juggler;
}

namespace pairora {

class AssetHelper;
class Character;
class FacebookMe;

class CharacterSymbol : public ListSymbol, public IRefreshableSymbol {
 public:
  static constexpr double FPS = 30;
  static constexpr float ANIMATION_SCALE = 0.7f;

  using Status = PlayerEconomy::CharacterStatus;
  // What the card works with, handed in by its window, which outlives the card on the stage.
  struct Context {
    AssetHelper* atlas = nullptr;      // card pictures and the characters' "_2" frames
    AssetHelper* itemAtlas = nullptr;  // the ruby on the buy button
    eng::Juggler* clock = nullptr;     // runs the animations; without one they stand still
    std::function<std::shared_ptr<FacebookMe>()> player;
    std::function<bool()> scrolled;  // whether the touch that ends dragged the list
    std::function<void(CharacterSymbol&)> select;
    std::function<void(CharacterSymbol&)> buy;
    std::function<void(eng::TouchEvent&)> press;  // a button pressed: the click
  };

  static std::shared_ptr<CharacterSymbol> make(int w, int h, Context context,
                                               const Character& character);
  CharacterSymbol(int w, int h, Context context, const Character& character);
  ~CharacterSymbol() override;

  const Character& character() const { return *character_; }
  // Shows another character (its state rebuilt when on the stage).
  void setCharacter(const Character& character);
  // Where the character stands for the player (without one: the first character plays, the
  // others are locked).
  Status status() const;
  bool isSelected() const { return status() == Status::Selected; }
  bool isUnlocked() const { return status() == Status::Selected || status() == Status::Owned; }

  // Rebuilds the card's state from the player record.
  void refresh() override;
  // Plays the character's animation once (the selected one runs on; it is not restarted).
  void showTouched();

  // The controls while the card is on the stage (tests, the driver).
  const eng::ButtonPtr& selectBtn() const { return selectBtn_; }
  const eng::ButtonPtr& buyBtn() const { return buyBtn_; }
  const eng::ImagePtr& selectedMark() const { return selectedMark_; }
  const eng::ImagePtr& lockImage() const { return lockImage_; }
  const eng::TextFieldPtr& lockText() const { return lockText_; }
  // The character's effects at its level (the first while not owned), one line each.
  const eng::TextFieldPtr& effects() const { return effects_; }
  const eng::MovieClipPtr& animation() const { return animation_; }
  // The level badge of an owned character, else null.
  const eng::DisplayObjectPtr& levelBadge() const { return levelBadge_; }

 protected:
  void addedToStage() override;
  void removedFromStage() override;
  void showTouchEnded() override;

 private:
  // The player's level of the character, 1 when not owned.
  int level() const;
  void buildAnimation();
  void buildLevelBadge(int lv);
  eng::ButtonPtr makeBottomButton(eng::TexturePtr face, const std::string& name);
  void wireButton(eng::Button& button, std::function<void(CharacterSymbol&)> action);
  void stopOncePlay();

  Context context_;
  const Character* character_;
  eng::ButtonPtr selectBtn_;
  eng::ButtonPtr buyBtn_;
  eng::ImagePtr selectedMark_;
  eng::ImagePtr lockImage_;
  eng::TextFieldPtr lockText_;
  eng::TextFieldPtr effects_;
  eng::MovieClipPtr animation_;
  eng::DisplayObjectPtr levelBadge_;
  eng::Connection onceDone_;  // the end of an animation played once
  std::vector<eng::TexturePtr> ownTextures_;
};

using CharacterSymbolPtr = std::shared_ptr<CharacterSymbol>;

}  // namespace pairora
