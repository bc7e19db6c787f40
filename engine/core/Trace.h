#pragma once
// The observable trace that the headless driver reports ({"cmd":"trace"}).
// Subsystems emit events (sound, page, window, http, http-answer, store, tweens); the driver
// drains them. Nothing is kept unless the trace is enabled, so the cost outside the driver is a
// branch. Never put a secret value into an event: header values marked secret are left out.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace eng::trace {

void setEnabled(bool enabled);
bool enabled();

// The time stamp source ("t", virtual seconds since start-up in headless mode).
void setClock(std::function<double()> seconds);

// Records {"t": now, "kind": kind, ...fields} when enabled. Fields named "t" or "kind" are
// overwritten.
void emit(const std::string& kind, nlohmann::json fields = nlohmann::json::object());

// Every event since the last drain, oldest first, and forgets them.
nlohmann::json drain();

}  // namespace eng::trace
