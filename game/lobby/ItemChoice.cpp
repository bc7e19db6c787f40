#include "game/lobby/ItemChoice.h"

#include <algorithm>

#include "game/data/Item.h"
#include "game/log/FacebookMe.h"

namespace pairora {

ItemChoice::ItemChoice(std::vector<const Item*> items, FacebookMe* me)
    : items_(std::move(items)), selected_(items_.size(), false), me_(me) {
  if (me_) {
    for (std::size_t i = 0; i < items_.size(); ++i) {
      const ItemLogPtr log = items_[i] ? me_->itemLogIndex().findByKey(items_[i]->id) : nullptr;
      selected_[i] = log && std::find(me_->equippedItemLogs.begin(), me_->equippedItemLogs.end(),
                                      log) != me_->equippedItemLogs.end();
    }
  }
  showSum();
}

int ItemChoice::heldQty(std::size_t i) const {
  if (!me_ || i >= items_.size() || !items_[i]) return 0;
  const ItemLogPtr log = me_->itemLogIndex().findByKey(items_[i]->id);
  return log ? log->qty() : 0;
}

bool ItemChoice::isItemEquipAva() const {
  return std::count(selected_.begin(), selected_.end(), true) < MAX_ITEMS;
}

ItemChoice::Toggle ItemChoice::toggle(std::size_t i) {
  if (i >= items_.size() || !items_[i]) return Toggle::TooMany;
  if (!selected_[i] && !isItemEquipAva()) return Toggle::TooMany;
  selected_[i] = !selected_[i];
  if (me_ && !me_->itemLogIndex().findByKey(items_[i]->id))
    me_->itemLogIndex().add(std::make_shared<ItemLog>(items_[i]->id, 0));
  showSum();
  return selected_[i] ? Toggle::Selected : Toggle::Deselected;
}

void ItemChoice::showSum() {
  sum_ = 0;
  if (me_) me_->equippedItemLogs.clear();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (!selected_[i] || !items_[i]) continue;
    if (me_) {
      if (ItemLogPtr log = me_->itemLogIndex().findByKey(items_[i]->id))
        me_->equippedItemLogs.push_back(std::move(log));
    }
    if (heldQty(i) <= 0) sum_ += items_[i]->price();
  }
}

std::string ItemChoice::sumText() const { return std::to_string(-sum_); }

bool ItemChoice::unaffordable() const {
  const long long coins = me_ ? me_->coin() : GUEST_COINS;
  return coins - sum_ < 0;
}

}  // namespace pairora
