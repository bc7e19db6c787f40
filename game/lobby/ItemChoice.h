#pragma once
// The choice of items for the next game, as the prepare panel offers it: the items on sale in
// grid order, at most three chosen, and what the choice costs. The chosen items are the
// player's equippedItemLogs (rebuilt at every change); an item chosen that the player holds is
// free, any other costs its coin price.
#include <string>
#include <vector>

namespace pairora {

class FacebookMe;
class Item;

class ItemChoice {
 public:
  static constexpr int MAX_ITEMS = 3;
  // The coins a player is taken to have when there is none (for the colour of the sum).
  static constexpr int GUEST_COINS = 1000;

  // me may be null. The items start chosen when the player's log of them is equipped.
  ItemChoice(std::vector<const Item*> items, FacebookMe* me);

  const std::vector<const Item*>& items() const { return items_; }
  std::size_t size() const { return items_.size(); }
  bool selected(std::size_t i) const { return i < selected_.size() && selected_[i]; }
  // How many of item i the player holds (0 without a log or a player).
  int heldQty(std::size_t i) const;
  // Fewer than three items chosen.
  bool isItemEquipAva() const;

  enum class Toggle { Selected, Deselected, TooMany };
  // Flips item i; a fourth item is refused (TooMany, nothing changes). An item chosen that the
  // player holds no log of gets one (quantity 0), so every equipped entry is a real log.
  Toggle toggle(std::size_t i);

  // The coins the choice costs.
  int sum() const { return sum_; }
  // The cost as shown: "0", or the sum negated ("-900").
  std::string sumText() const;
  // The player's coins (GUEST_COINS without one) minus the sum is below 0: the sum shows red.
  bool unaffordable() const;

 private:
  // Rebuilds the equipped list and the sum from the selection.
  void showSum();

  std::vector<const Item*> items_;
  std::vector<bool> selected_;
  FacebookMe* me_;
  int sum_ = 0;
};

}  // namespace pairora
