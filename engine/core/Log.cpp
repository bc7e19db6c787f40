#include "engine/core/Log.h"

#include <cstdio>
#include <string>

namespace eng::log {
namespace {

struct State {
  std::function<void(Level, std::string_view)> sink;
  bool verbose = false;
};

State& state() {
  static State s;
  return s;
}

void write(Level level, std::string_view message) {
  State& s = state();
  if (level == Level::Info && !s.verbose) return;
  if (s.sink) {
    s.sink(level, message);
    return;
  }
  const char* tag = level == Level::Error ? "error" : level == Level::Warning ? "warning" : "info";
  std::fprintf(stderr, "pairora: %s: %.*s\n", tag, static_cast<int>(message.size()),
               message.data());
}

}  // namespace

void info(std::string_view message) { write(Level::Info, message); }
void warn(std::string_view message) { write(Level::Warning, message); }
void error(std::string_view message) { write(Level::Error, message); }
void setSink(std::function<void(Level, std::string_view)> sink) { state().sink = std::move(sink); }
void setVerbose(bool verbose) { state().verbose = verbose; }

}  // namespace eng::log
