#pragma once
// Listeners by event type. connect() returns the listener's Connection (engine/core/Connection.h):
// the listener runs while the connection is held, and never after the dispatcher is destroyed
// or disposed.
//
// Listeners may add and end listeners (their own included) while an event is being dispatched:
// an ended listener is not called any more (a running one finishes its call), an added one is
// called from the next dispatch on.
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

  // End listeners whoever holds their connections (dispose() ends them all).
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
    std::shared_ptr<ListenerSlot> slot;  // shared so a running listener survives its removal
  };

  template <class E, class Fn>
  static Listener typed(Fn&& fn) {
    return [fn = std::forward<Fn>(fn)](Event& e) mutable {
      if (auto* t = dynamic_cast<E*>(&e)) fn(*t);
    };
  }
  void drop(const ListenerSlot* slot);  // the slot's connection ended

  std::vector<Entry> listeners_;
  int dispatching_ = 0;  // entries are only erased when no dispatch is running
  bool pendingErase_ = false;
  void compact();
};

}  // namespace eng
