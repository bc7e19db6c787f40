#pragma once
// The 4 x 6 card board: its back with the 24 empty slots, the card layer that holds the dealt card
// symbols and the pop layer for the score numbers; the touch rule that hands a touched card to
// its select function. The layouts, the deal and the closing cards are the dealer's rules
// (game/play/CardDealer.h); the board shows a deal and keeps its symbols in board order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Connection.h"
#include "engine/display/Sprite.h"
#include "engine/display/TouchEvent.h"
#include "engine/render/Texture.h"
#include "game/play/CardDealer.h"
#include "game/play/DealtCard.h"
#include "game/toolkit/Panel.h"
#include "game/ui/symbol/CardSymbol.h"

namespace pairora {

class SkeletonHelper;

class CardSymbolPanel : public Panel {
 public:
  using SelectFunc = std::function<void(const CardSymbolPtr&)>;

  static constexpr int CARD_ROW_NUM = 4;
  static constexpr int CARD_COL_NUM = 6;
  static constexpr int CARD_ROW_GAP = 10;
  static constexpr int CARD_COL_GAP = 10;
  static constexpr int CARD_BACK_WIDTH = 790;
  static constexpr int CARD_BACK_HEIGHT = 602;
  static constexpr float STEP_X = CardSymbol::WIDTH + CARD_COL_GAP;   // 130
  static constexpr float STEP_Y = CardSymbol::HEIGHT + CARD_ROW_GAP;  // 148
  static_assert(STEP_X == CardDealer::STEP_X && STEP_Y == CardDealer::STEP_Y,
                "the board's cells are the dealer's");
  static constexpr int SLOT_WIDTH = 116;
  static constexpr int SLOT_HEIGHT = 134;

  CardSymbolPanel(int width, int height, SkeletonHelper* effectHelper, SelectFunc selectFunc);
  ~CardSymbolPanel() override;

  // The card layer and the pop layer (null off the stage).
  const std::shared_ptr<eng::Sprite>& symbolContainer() const { return symbolContainer_; }
  const std::shared_ptr<eng::Sprite>& popContainer() const { return popContainer_; }
  SkeletonHelper* effectHelper() const { return effectHelper_; }

  // The cells holding cards in a set (set 8's from set 8 on).
  static const std::vector<int>& layoutCells(int setNumber);
  // A cell's card centre in the card layer.
  static eng::Point cellPosition(int cell);

  // Deals a set: the kinds drawn for it, laid out by the dealer (each card face up when
  // `opened`, carrying `bonusGain`) and shown. Returns the symbols in the order of dealing.
  std::vector<CardSymbolPtr> deal(int setNumber, bool opened = false,
                                  const std::string& bonusGain = "");
  // Shows a deal: a symbol from the pool for each card (its kind, side, bonus gain and place),
  // the card layer put into board order. Returns the symbols in the order of the cards.
  std::vector<CardSymbolPtr> showCards(const std::vector<DealtCardPtr>& cards);
  // Takes every card off the board (back to the pool).
  void removeCards();
  // The cards in board order (the card layer's children).
  std::vector<CardSymbolPtr> boardCards() const;
  // The cards turned face down after the first look of set `setNumber`, in board order, each
  // once.
  std::vector<CardSymbolPtr> makeClosingCards_4x6(int setNumber) const;
  // Every card on the board gets the bonus gain with its icon.
  void addBonusGains(const std::string& gain);

 protected:
  void addedToStage() override;
  void removedFromStage() override;

 private:
  void onTouch(eng::TouchEvent& event);

  SkeletonHelper* effectHelper_;
  SelectFunc selectFunc_;
  std::shared_ptr<eng::Sprite> symbolContainer_;
  std::shared_ptr<eng::Sprite> popContainer_;
  eng::Connection touches_;
  eng::TexturePtr backTexture_;
};

}  // namespace pairora
