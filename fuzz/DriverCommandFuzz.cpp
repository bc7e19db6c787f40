// One line of the headless driver's protocol: a command or an error answer, and every answer
// encodes to one line of valid JSON.
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "engine/app/DriverProtocol.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line = fuzz::textOf(data, size);
  const auto parsed = eng::driver::parseCommand(line);
  nlohmann::json answer;
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    answer = eng::driver::errorAnswer(*error);
  } else {
    const auto& command = std::get<eng::driver::Command>(parsed);
    if (const auto* advance = std::get_if<eng::driver::Advance>(&command)) {
      FUZZ_CHECK(advance->frames >= 0 && advance->frames <= eng::driver::kMaxAdvanceFrames);
    }
    const auto inBounds = [](double x, double y) {
      return std::abs(x) <= eng::driver::kMaxCoordinate &&
             std::abs(y) <= eng::driver::kMaxCoordinate;
    };
    if (const auto* tap = std::get_if<eng::driver::Tap>(&command))
      FUZZ_CHECK(inBounds(tap->x, tap->y));
    if (const auto* touch = std::get_if<eng::driver::TouchAt>(&command))
      FUZZ_CHECK(inBounds(touch->x, touch->y));
    // An answer may carry text from the input (a shot's path).
    answer = {{"ok", true}, {"echo", std::string(line)}};
  }
  const std::string encoded = eng::driver::encodeAnswer(answer);
  FUZZ_CHECK(encoded.find('\n') == std::string::npos);
  FUZZ_CHECK(!nlohmann::json::parse(encoded, nullptr, false).is_discarded());
  return 0;
}
