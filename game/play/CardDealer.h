#pragma once
// The dealing rules of the 4 x 6 board: which cells hold cards in each set, where a cell lies,
// how the drawn kinds are laid out as pairs and shuffled, the board order, and which cards turn
// face down after the first look (the closing cards).
//
// Cells are numbered row by row (cell = row * 6 + column); a card in (row, column) has its
// centre at (130 * column, 148 * row) in the card layer. Board order sorts the cards by
// y * 10000 + x, descending: bottom row first, right to left.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/geom/Point.h"
#include "game/play/DealtCard.h"

namespace pairora {

struct CardDealer {
  static constexpr int ROWS = 4;
  static constexpr int COLUMNS = 6;
  // From one cell's centre to the next: a card (120 x 138) and the gap of 10 between cards.
  static constexpr float STEP_X = 130;
  static constexpr float STEP_Y = 148;

  // The cells holding cards in a set (set 8's from set 8 on).
  static const std::vector<int>& layoutCells(int setNumber);
  // A cell's card centre in the card layer.
  static eng::Point cellPosition(int cell);

  // Lays out a set: kinds[i / 2] for slot i of the layout (slots 0 and 1 a pair, and so on),
  // each card face up when `opened` and carrying `bonusGain`, then the positions shuffled.
  // Returns the cards in the order of dealing. With fewer kinds than the layout's pairs, only
  // the pairs there are kinds for are dealt.
  static std::vector<DealtCardPtr> deal(int setNumber, const std::vector<CardPtr>& kinds,
                                        bool opened = false, const std::string& bonusGain = "");

  // The board-order key of a card centre.
  static long long boardKey(float x, float y);
  // The cards sorted into board order.
  static std::vector<DealtCardPtr> inBoardOrder(std::vector<DealtCardPtr> cards);

  // The places (indices into `boardOrder`, the card centres in board order) of the cards that
  // turn face down after the first look of set `setNumber`, ascending, each once.
  static std::vector<std::size_t> closingPlaces(int setNumber,
                                                const std::vector<eng::Point>& boardOrder);
};

}  // namespace pairora
