#include "engine/display/EventDispatcher.h"

#include <algorithm>

namespace eng {
namespace {
EventDispatcher::ListenerId nextListenerId = 1;
}

EventDispatcher::~EventDispatcher() = default;

EventDispatcher::ListenerId EventDispatcher::addEventListener(const std::string& type,
                                                              Listener listener) {
  if (!listener) return 0;
  const ListenerId id = nextListenerId++;
  listeners_.push_back(Entry{type, id, std::make_shared<Listener>(std::move(listener))});
  listenersChanged(type);
  return id;
}

bool EventDispatcher::removeEventListener(const std::string& type, ListenerId id) {
  for (auto& e : listeners_) {
    if (e.id == id && e.fn && e.type == type) {
      e.fn.reset();
      pendingErase_ = true;
      if (dispatching_ == 0) compact();
      listenersChanged(type);
      return true;
    }
  }
  return false;
}

void EventDispatcher::removeEventListeners(const std::string& type) {
  bool any = false;
  for (auto& e : listeners_) {
    if (e.fn && e.type == type) {
      e.fn.reset();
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
    if (e.fn) types.push_back(e.type);
    e.fn.reset();
  }
  pendingErase_ = true;
  if (dispatching_ == 0) compact();
  for (const auto& t : types) listenersChanged(t);
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
  return std::any_of(listeners_.begin(), listeners_.end(),
                     [&](const Entry& e) { return e.fn && e.type == type; });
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
    if (!listeners_[i].fn || listeners_[i].type != event.type()) continue;
    const std::shared_ptr<Listener> fn = listeners_[i].fn;
    (*fn)(event);
    if (event.isImmediatePropagationStopped()) break;
  }
  if (--dispatching_ == 0 && pendingErase_) compact();
}

void EventDispatcher::compact() {
  listeners_.erase(
      std::remove_if(listeners_.begin(), listeners_.end(), [](const Entry& e) { return !e.fn; }),
      listeners_.end());
  pendingErase_ = false;
}

}  // namespace eng
