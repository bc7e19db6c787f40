#include "engine/core/Connection.h"

#include <algorithm>

namespace eng {

void Slot::disconnect() {
  if (!connected_) return;
  connected_ = false;
  detach();
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    reset();
    slot_ = std::move(other.slot_);
    other.slot_.reset();
  }
  return *this;
}

void Connection::reset() {
  // Emptied first: detach() may run code that looks at this connection.
  std::weak_ptr<Slot> slot = std::move(slot_);
  slot_.reset();
  if (const std::shared_ptr<Slot> s = slot.lock()) s->disconnect();
}

bool Connection::connected() const {
  const std::shared_ptr<Slot> s = slot_.lock();
  return s && s->connected();
}

Connections& Connections::operator=(Connections&& other) noexcept {
  if (this != &other) {
    clear();
    connections_ = std::move(other.connections_);
    other.connections_.clear();
  }
  return *this;
}

void Connections::add(Connection connection) {
  // Ended ones are dropped on the way, so a bag filled again and again stays small.
  std::erase_if(connections_, [](const Connection& c) { return !c.connected(); });
  connections_.push_back(std::move(connection));
}

void Connections::clear() {
  // Taken out first: ending one may add to or clear this bag again.
  std::vector<Connection> ending;
  ending.swap(connections_);
  for (Connection& c : ending) c.reset();
}

std::size_t Connections::size() const {
  return static_cast<std::size_t>(std::count_if(connections_.begin(), connections_.end(),
                                                [](const Connection& c) { return c.connected(); }));
}

}  // namespace eng
