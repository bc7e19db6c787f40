#pragma once
// One card of the set on the board as the rules see it: its kind, its place in the card layer,
// the side it shows, a bonus gain, and whether its pair has been found. The board's card
// symbols show these cards; the rules never touch a picture.
#include <cstddef>
#include <memory>
#include <string>

#include "game/data/Card.h"

namespace pairora {

class DealtCard {
 public:
  DealtCard(CardPtr card, std::size_t index, float x, float y)
      : card_(std::move(card)), index_(index), x_(x), y_(y) {}

  const CardPtr& card() const { return card_; }
  // The kind's idx; 0 without a kind.
  int idx() const { return card_ ? card_->idx() : 0; }
  // The card's place in the order of dealing (the order the dealer made the cards in).
  std::size_t index() const { return index_; }

  // The centre in the card layer; the dealer's shuffle swaps these between cards.
  float x() const { return x_; }
  float y() const { return y_; }
  void setX(float x) { x_ = x; }
  void setY(float y) { y_ = y; }

  // Face up.
  bool opened = false;
  // "" or a gain paid besides the kind's own when the pair is matched ("coin").
  std::string bonusGain;
  // Its pair has been found: it takes no more touches and is about to leave the board.
  bool matched = false;

 private:
  CardPtr card_;
  std::size_t index_;
  float x_;
  float y_;
};

using DealtCardPtr = std::shared_ptr<DealtCard>;

}  // namespace pairora
