#pragma once
// An Index whose entries are admitted and found by their key text (an item id, a user id).
// Entries enter only through the key map, so an empty key is never admitted.
#include <string>

#include "game/core/index/Index.h"

namespace pairora {

template <typename T>
concept KeyIndexRecord = IndexRecord<T> && requires(const T& r) {
  { r.key() } -> std::convertible_to<std::string>;
};

template <KeyIndexRecord T>
class KeyIndex : public Index<T> {
 public:
  using Ptr = typename Index<T>::Ptr;

  // Appends the record unless its key is empty or already held.
  void add(const Ptr& record) override {
    if (!record) return;
    std::string key = record->key();
    if (key.empty() || keyMap_.count(key)) return;
    this->all_.push_back(record);
    keyMap_.emplace(std::move(key), record);
  }
  void addUnique(const Ptr& record) { add(record); }

  void remove(const Ptr& record) override {
    if (!record) return;
    Index<T>::remove(record);
    std::string key = record->key();
    if (key.empty()) return;
    auto m = keyMap_.find(key);
    if (m != keyMap_.end() && m->second == record) keyMap_.erase(m);
  }

  Ptr findByKey(const std::string& key) const {
    auto it = keyMap_.find(key);
    return it == keyMap_.end() ? nullptr : it->second;
  }
  // Keys compare as text: 1 and "1" find the same entry.
  Ptr findByKey(long long key) const { return findByKey(std::to_string(key)); }

  void clear() override {
    Index<T>::clear();
    keyMap_.clear();
  }

 private:
  std::map<std::string, Ptr> keyMap_;
};

}  // namespace pairora
