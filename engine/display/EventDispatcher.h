#pragma once
// Listeners by event type. Listeners may add and remove listeners (their own included) while an
// event is being dispatched: a removed listener is not called any more, an added one is called
// from the next dispatch on.
//
// connect() returns the listener's Connection (engine/core/Connection.h): the listener runs
// while the connection is held and not reset, and never after the dispatcher is destroyed or
// disposed. A listener that ends its own connection finishes its running call.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Connection.h"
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

  // Listens for `type` for as long as the returned connection is held.
  Connection connect(const std::string& type, Listener listener);
  // Typed form: the listener receives the event cast to E (e.g. TouchEvent); other events of
  // that type are not passed on.
  template <class E, class Fn>
  Connection connect(const std::string& type, Fn&& listener) {
    return connect(type, typed<E>(std::forward<Fn>(listener)));
  }

  // The older form, removed by hand with the id (being replaced by connect()).
  ListenerId addEventListener(const std::string& type, Listener listener);
  template <class E>
  ListenerId on(const std::string& type, std::function<void(E&)> listener) {
    return addEventListener(type, typed<E>(std::move(listener)));
  }
  // True when a listener with that id and type was found.
  bool removeEventListener(const std::string& type, ListenerId id);

  // End listeners whoever holds their connections.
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
  class ListenerSlot;
  struct Entry {
    std::string type;
    ListenerId id;
    std::shared_ptr<ListenerSlot> slot;  // shared so a running listener survives its removal
  };

  template <class E, class Fn>
  static Listener typed(Fn&& fn) {
    return [fn = std::forward<Fn>(fn)](Event& e) mutable {
      if (auto* t = dynamic_cast<E*>(&e)) fn(*t);
    };
  }
  std::shared_ptr<ListenerSlot> add(const std::string& type, Listener listener);
  void drop(const ListenerSlot* slot);  // the slot's connection ended

  std::vector<Entry> listeners_;
  int dispatching_ = 0;  // entries are only erased when no dispatch is running
  bool pendingErase_ = false;
  void compact();
};

}  // namespace eng
