#pragma once
// The headless driver's commands: one JSON object per line in, one JSON line out. The README's
// "Headless driver" section is the reference for users of the protocol.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <variant>

#include "engine/display/Touch.h"

namespace eng::driver {

inline constexpr double kFrameSeconds = 1.0 / 60.0;
// Ten minutes of frames per advance, so that every answer comes within seconds (a busy page
// under the sanitizers runs some 10000 frames a second); a longer wait is several advances.
inline constexpr long long kMaxAdvanceFrames = 60LL * 60 * 10;
// Longer input lines are refused unread; no command needs more than a file path.
inline constexpr std::size_t kMaxLineBytes = 64 * 1024;
// Points beyond this many design units on either axis are refused (a float holds them exactly
// enough, and nothing on a 1280-wide canvas lies that far out).
inline constexpr double kMaxCoordinate = 1e6;
// Texts of the input quoted in an error are cut to this many bytes.
inline constexpr std::size_t kEchoBytes = 40;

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

// The answer's error to a line longer than kMaxLineBytes.
std::string lineTooLongError();
// At most kEchoBytes of `text` (never half a UTF-8 character), with "..." when cut.
std::string shortPrefix(std::string_view text);

// {"ok":false,"error":message}
nlohmann::json errorAnswer(const std::string& message);
// One line of output: compact JSON (invalid UTF-8 in strings replaced), no newline.
std::string encodeAnswer(const nlohmann::json& answer);

}  // namespace eng::driver
