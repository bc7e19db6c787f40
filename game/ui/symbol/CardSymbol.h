#pragma once
// One card on the board: a back, an animated face, a selection mark and an optional bonus-gain
// icon; the flip between back and face, the wink of the face, the selection blink and the pop
// of a matched card. Symbols are recycled through one pool of 28, since every set deals up to
// 24 afresh: a symbol taken off the stage goes back to the pool and throws its pictures away;
// they are built again from the game page's atlas when it is next put on the stage. The faces
// are advanced by the frame-animation clock the game page hands over.
#include <memory>
#include <string>

#include "engine/anim/Tween.h"
#include "engine/core/Connection.h"
#include "engine/display/Image.h"
#include "engine/display/Juggler.h"
#include "engine/display/MovieClip.h"
#include "engine/time/Timer.h"
#include "game/core/helper/ObjectPool.h"
#include "game/data/Card.h"
#include "game/toolkit/Panel.h"

namespace pairora {

class AssetHelper;
class CardSymbol;
using CardSymbolPtr = std::shared_ptr<CardSymbol>;

class CardSymbol : public Panel {
 public:
  static constexpr int WIDTH = 120;
  static constexpr int HEIGHT = 138;
  static constexpr std::size_t POOL_SIZE = 28;
  static constexpr double FACE_FPS = 6;
  static constexpr double BLINK_MS = 500;
  static constexpr float FLIP_SCALE = 0.05f;

  // The pool of idle symbols, made with 28 on first use.
  static ObjectPool<CardSymbolPtr>& pool();
  // A symbol from the pool showing `card`, face down and without bonus.
  static CardSymbolPtr make(const CardPtr& card);
  // The atlas the pictures come from (the game page's); null draws nothing.
  static void setAssetHelper(const AssetHelper* assets);
  static const AssetHelper* assetHelper();
  // The clock the faces of cards put on the stage from now on are registered with (the
  // game's frame-animation clock, which outlives the cards' time on the stage); null leaves
  // them still.
  static void setAnimationClock(eng::Juggler* clock);

  CardSymbol();
  ~CardSymbol() override;

  const CardPtr& card() const { return card_; }
  void setCard(CardPtr card) { card_ = std::move(card); }
  // The kind's idx; 0 without a card.
  int idx() const { return card_ ? card_->idx() : 0; }

  // Which side shows. Setting it directly changes no picture: it says which side the card
  // shows when it is next put on the stage.
  bool opened() const { return opened_; }
  void setOpened(bool opened) { opened_ = opened; }

  // "" or a gain name; setting it directly adds no icon.
  const std::string& bonusGain() const { return bonusGain_; }
  void setBonusGain(std::string gain) { bonusGain_ = std::move(gain); }

  // Turns face up (true) or down (false) with the flip; nothing when that side shows already.
  void open(bool open = true);
  // Plays the face animation once from its first frame.
  void wink();
  // Shows or hides the selection mark; while shown the card winks every 0.5 s.
  void showCardSelected(bool selected = true);
  bool isSelected() const { return selected_; }
  // The matched card stops taking touches, fades out and disappears; it stays on the board.
  void pop();
  bool popped() const { return popped_; }
  void addBonusGain(const std::string& gain);
  void removeBonusGain();

  // The pictures while on the stage (null off it).
  const eng::ImagePtr& back() const { return back_; }
  const eng::MovieClipPtr& face() const { return face_; }
  const eng::ImagePtr& selectionMark() const { return selectionMark_; }
  const eng::ImagePtr& bonusIcon() const { return bonusIcon_; }
  const eng::Timer& blinkTimer() const { return blinkTimer_; }

 protected:
  void addedToStage() override;
  void removedFromStage() override;

 private:
  eng::ImagePtr makeIcon(const std::string& gain) const;

  CardPtr card_;
  bool opened_ = false;
  bool selected_ = false;
  bool popped_ = false;
  bool pooled_ = false;  // idle in the pool (guards against being pooled twice)
  std::string bonusGain_;
  eng::ImagePtr back_;
  eng::MovieClipPtr face_;
  eng::ImagePtr selectionMark_;
  eng::ImagePtr bonusIcon_;
  eng::Connection winkEnd_;
  eng::Juggler* faceClock_ = nullptr;  // the clock the face is registered with
  eng::Timer blinkTimer_{BLINK_MS};
  // The flip and the pop; they end when the card leaves the stage.
  eng::TweenGroup tweens_;
};

}  // namespace pairora
