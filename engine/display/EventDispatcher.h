#pragma once
// Listeners by event type. Listeners may add and remove listeners (their own included) while an
// event is being dispatched: a removed listener is not called any more, an added one is called
// from the next dispatch on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Event.h"

namespace eng {

class EventDispatcher {
 public:
  using Listener = std::function<void(Event&)>;
  using ListenerId = std::uint64_t;  // 0 is never a valid id

  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  virtual ~EventDispatcher();

  ListenerId addEventListener(const std::string& type, Listener listener);
  // Typed convenience: the listener receives the event cast to E (e.g. TouchEvent).
  template <class E>
  ListenerId on(const std::string& type, std::function<void(E&)> listener) {
    return addEventListener(type, [fn = std::move(listener)](Event& e) {
      if (auto* typed = dynamic_cast<E*>(&e)) fn(*typed);
    });
  }
  // True when a listener with that id and type was found.
  bool removeEventListener(const std::string& type, ListenerId id);
  void removeEventListeners(const std::string& type);
  void removeEventListeners();
  bool hasEventListener(const std::string& type) const;

  // Runs this object's listeners; display objects then pass bubbling events up their parents.
  virtual void dispatchEvent(Event& event);
  void dispatchEventWith(const std::string& type, bool bubbles = false);

 protected:
  // Runs the listeners of this object only, with currentTarget set to this.
  void invokeListeners(Event& event);
  // Called when the number of listeners of a type changes (the stage tracks "enterFrame").
  virtual void listenersChanged(const std::string& type) {}

 private:
  struct Entry {
    std::string type;
    ListenerId id;
    std::shared_ptr<Listener> fn;  // shared so a running listener survives its own removal
  };
  std::vector<Entry> listeners_;
  int dispatching_ = 0;  // entries are only erased when no dispatch is running
  bool pendingErase_ = false;
  void compact();
};

}  // namespace eng
