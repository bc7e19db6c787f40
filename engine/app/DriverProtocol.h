#pragma once
// The headless driver's commands: one JSON object per line in, one JSON line out. The README's
// "Headless driver" section is the reference for users of the protocol.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "engine/display/Touch.h"

namespace eng::driver {

inline constexpr double kFrameSeconds = 1.0 / 60.0;
// One day of frames: a longer advance is refused rather than hanging the run.
inline constexpr long long kMaxFrames = 60LL * 60 * 60 * 24;

struct Advance {
  long long frames = 0;
};
struct Tap {
  double x = 0, y = 0;
};
struct TouchAt {
  TouchPhase phase = TouchPhase::Began;
  double x = 0, y = 0;
};
struct Key {
  std::uint32_t code = 0;
};
struct Tree {};
struct Shot {
  std::string path;
};
struct TraceDrain {};
struct Quit {};

using Command = std::variant<Advance, Tap, TouchAt, Key, Tree, Shot, TraceDrain, Quit>;

// A command, or the error text to answer with.
std::variant<Command, std::string> parseCommand(std::string_view line);

// {"ok":false,"error":message}
nlohmann::json errorAnswer(const std::string& message);
// One line of output: compact JSON (invalid UTF-8 in strings replaced), no newline.
std::string encodeAnswer(const nlohmann::json& answer);

}  // namespace eng::driver
