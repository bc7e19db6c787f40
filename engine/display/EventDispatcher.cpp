#include "engine/display/EventDispatcher.h"

#include <algorithm>

namespace eng {

// A listener and the dispatcher it sits on (null once that is gone).
class EventDispatcher::ListenerSlot : public Slot {
 public:
  ListenerSlot(EventDispatcher* owner, Listener fn) : owner_(owner), fn_(std::move(fn)) {}
  void run(Event& event) { fn_(event); }
  void orphan() {
    owner_ = nullptr;
    disconnect();
  }

 protected:
  void detach() override {
    if (owner_) owner_->drop(this);
  }

 private:
  EventDispatcher* owner_;
  Listener fn_;
};

EventDispatcher::~EventDispatcher() {
  for (auto& e : listeners_)
    if (e.slot) e.slot->orphan();
}

Connection EventDispatcher::connect(const std::string& type, Listener listener) {
  if (!listener) return {};
  auto slot = std::make_shared<ListenerSlot>(this, std::move(listener));
  listeners_.push_back(Entry{type, slot});
  listenersChanged(type);
  return Connection(slot);
}

void EventDispatcher::drop(const ListenerSlot* slot) {
  for (auto& e : listeners_) {
    if (e.slot.get() != slot) continue;
    const std::string type = e.type;  // the entry may be erased below
    e.slot.reset();
    pendingErase_ = true;
    if (dispatching_ == 0) compact();
    listenersChanged(type);
    return;
  }
}

void EventDispatcher::removeEventListeners(const std::string& type) {
  bool any = false;
  for (auto& e : listeners_) {
    if (e.slot && e.type == type) {
      e.slot->orphan();
      e.slot.reset();
      any = true;
    }
  }
  if (!any) return;
  pendingErase_ = true;
  if (dispatching_ == 0) compact();
  listenersChanged(type);
}

void EventDispatcher::removeEventListeners() {
  if (listeners_.empty()) return;
  std::vector<std::string> types;
  for (auto& e : listeners_) {
    if (!e.slot) continue;
    types.push_back(e.type);
    e.slot->orphan();
    e.slot.reset();
  }
  pendingErase_ = true;
  if (dispatching_ == 0) compact();
  for (const auto& t : types) listenersChanged(t);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [&](const Entry& e) { return e.slot && e.type == type; });
}

void EventDispatcher::dispatchEvent(Event& event) {
  event.target_ = this;
  invokeListeners(event);
}

void EventDispatcher::dispatchEventWith(const std::string& type, bool bubbles) {
  Event event(type, bubbles);
  dispatchEvent(event);
}

void EventDispatcher::invokeListeners(Event& event) {
  event.currentTarget_ = this;
  if (listeners_.empty()) return;
  ++dispatching_;
  // Listeners added meanwhile sit past `count` and wait for the next dispatch; removed ones are
  // nulled, never erased, while any dispatch runs, so indices stay valid.
  const std::size_t count = listeners_.size();
  for (std::size_t i = 0; i < count && i < listeners_.size(); ++i) {
    if (!listeners_[i].slot || listeners_[i].type != event.type()) continue;
    const std::shared_ptr<ListenerSlot> slot = listeners_[i].slot;
    slot->run(event);
    if (event.isImmediatePropagationStopped()) break;
  }
  if (--dispatching_ == 0 && pendingErase_) compact();
}

void EventDispatcher::compact() {
  listeners_.erase(
      std::remove_if(listeners_.begin(), listeners_.end(), [](const Entry& e) { return !e.slot; }),
      listeners_.end());
  pendingErase_ = false;
}

}  // namespace eng
