#pragma once
// A subscription as an object: whoever holds the Connection owns the callback's right to run.
//
// A Connection is move-only and ends its subscription when it is destroyed, reset() or assigned
// over, so a callback that captures its owner cannot run once the owner (which holds the
// connection) is gone. Ending it is safe at any time: inside the callback itself (the running
// call finishes, nothing runs after it), during the source's dispatch, after the source is gone.
// A source may also end a subscription on its own (a one-shot that fired, a dispatcher that was
// disposed); connected() then turns false.
//
// Sources make connections from a Slot they keep; guard(fn) turns any callback into one that
// runs only while the connection it returns is held (for services that keep plain functions).
//
//   class HeartsPanel : public Panel {
//     eng::Connections onStage_;  // cleared when the panel leaves the stage
//     void addedToStage() override {
//       onStage_ += button->connect(eng::Event::TRIGGERED, [this](eng::Event&) { send(); });
//     }
//   };
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace eng {

// The source's side of a subscription. A source keeps it in a shared_ptr for as long as the
// subscription may run; the connection only observes it.
class Slot {
 public:
  Slot() = default;
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
  virtual ~Slot() = default;

  bool connected() const { return connected_; }
  // Ends the subscription from either side; the first call runs detach(), later ones nothing.
  void disconnect();

 protected:
  // What the source does when the subscription ends (forget the callback, cancel a transfer).
  virtual void detach() {}

 private:
  bool connected_ = true;
};

class [[nodiscard]] Connection {
 public:
  Connection() = default;
  explicit Connection(std::weak_ptr<Slot> slot) : slot_(std::move(slot)) {}
  Connection(Connection&& other) noexcept : slot_(std::move(other.slot_)) { other.slot_.reset(); }
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { reset(); }

  // Ends the subscription (if any) and leaves this connection empty.
  void reset();
  // True while the callback may still run.
  bool connected() const;

 private:
  std::weak_ptr<Slot> slot_;
};

// Many connections ended together: a panel's listeners while it is on the stage, a window's
// subscriptions. Destroying or clearing the bag ends every one of them.
class Connections {
 public:
  Connections() = default;
  Connections(Connections&&) noexcept = default;
  Connections& operator=(Connections&& other) noexcept;
  Connections(const Connections&) = delete;
  Connections& operator=(const Connections&) = delete;
  ~Connections() { clear(); }

  void add(Connection connection);
  Connections& operator+=(Connection connection) {
    add(std::move(connection));
    return *this;
  }
  // Ends every connection held (later adds are kept again).
  void clear();
  // Connections held that are still connected.
  std::size_t size() const;
  bool empty() const { return size() == 0; }

 private:
  std::vector<Connection> connections_;
};

// A callback and the connection that owns its right to run. `callback` may be handed to any
// service that keeps plain functions (a loader's completion, a one-shot reply): it does nothing
// once `connection` has ended, and ending it releases fn's captures (after a running call).
template <class... Args>
struct Guarded {
  Connection connection;
  std::function<void(Args...)> callback;
};

namespace detail {

template <class... Args>
class GuardSlot : public Slot {
 public:
  explicit GuardSlot(std::function<void(Args...)> fn) : fn_(std::move(fn)) {}
  void call(Args... args) {
    if (!connected() || !fn_) return;
    ++running_;
    struct Done {
      GuardSlot& s;
      ~Done() {
        if (--s.running_ == 0 && !s.connected()) s.fn_ = nullptr;
      }
    } done{*this};
    fn_(args...);
  }

 protected:
  void detach() override {
    if (running_ == 0) fn_ = nullptr;
  }

 private:
  std::function<void(Args...)> fn_;
  int running_ = 0;
};

}  // namespace detail

// Wraps fn so that it runs only while the returned connection is held. The callback's parameter
// types are named when it takes any: guard<const HttpResponse&>([this](const HttpResponse& r) {}).
template <class... Args, class Fn>
Guarded<Args...> guard(Fn&& fn) {
  auto slot = std::make_shared<detail::GuardSlot<Args...>>(
      std::function<void(Args...)>(std::forward<Fn>(fn)));
  Connection connection{std::weak_ptr<Slot>(slot)};
  return {std::move(connection),
          [slot = std::move(slot)](Args... args) { slot->call(std::forward<Args>(args)...); }};
}

}  // namespace eng
