#include "engine/core/Trace.h"

#include <vector>

namespace eng::trace {
namespace {

struct State {
  bool enabled = false;
  std::function<double()> clock;
  std::vector<nlohmann::json> events;
};

State& state() {
  static State s;
  return s;
}

}  // namespace

void setEnabled(bool enabled) {
  state().enabled = enabled;
  if (!enabled) state().events.clear();
}

bool enabled() { return state().enabled; }

void setClock(std::function<double()> seconds) { state().clock = std::move(seconds); }

void emit(const std::string& kind, nlohmann::json fields) {
  State& s = state();
  if (!s.enabled) return;
  if (!fields.is_object()) fields = nlohmann::json{{"value", std::move(fields)}};
  fields["t"] = s.clock ? s.clock() : 0.0;
  fields["kind"] = kind;
  s.events.push_back(std::move(fields));
}

nlohmann::json drain() {
  State& s = state();
  nlohmann::json out = nlohmann::json::array();
  for (auto& e : s.events) out.push_back(std::move(e));
  s.events.clear();
  return out;
}

}  // namespace eng::trace
