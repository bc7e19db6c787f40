#pragma once
// Listeners of one kind of notice, each held through a Connection (engine/core/Connection.h).
//
// Reentrancy: a listener may end its own connection or any other, or add listeners, while a
// notice is delivered. A running listener finishes its call; a listener added during a delivery
// hears the next notice, not this one; a listener whose connection ended hears nothing more.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Connection.h"

namespace pairora {

template <class Notice>
class Listeners {
 public:
  using Listener = std::function<void(const Notice&)>;

  Listeners() = default;
  Listeners(const Listeners&) = delete;
  Listeners& operator=(const Listeners&) = delete;
  // Ends every listener's connection.
  ~Listeners() {
    for (auto& e : entries_) e->disconnect();
  }

  eng::Connection add(Listener listener) {
    auto entry = std::make_shared<Entry>(std::move(listener));
    entries_.push_back(entry);
    return eng::Connection(std::weak_ptr<eng::Slot>(entry));
  }

  void emit(const Notice& notice) {
    const auto snapshot = entries_;
    for (const auto& e : snapshot) {
      if (!e->connected() || !e->listener) continue;
      const Listener listener = e->listener;  // survives the entry's end inside the call
      listener(notice);
    }
    std::erase_if(entries_, [](const auto& e) { return !e->connected(); });
  }

  std::size_t size() const {
    std::size_t n = 0;
    for (const auto& e : entries_) n += e->connected() ? 1 : 0;
    return n;
  }

 private:
  struct Entry : eng::Slot {
    explicit Entry(Listener fn) : listener(std::move(fn)) {}
    void detach() override { listener = nullptr; }
    Listener listener;
  };
  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace pairora
