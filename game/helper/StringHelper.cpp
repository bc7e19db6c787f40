#include "game/helper/StringHelper.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "game/core/helper/StringHelper.h"

namespace pairora {

namespace {

struct Split {
  int days, hours, minutes, seconds;
};

Split split(int time) { return {time / 86400, (time / 3600) % 24, (time % 3600) / 60, time % 60}; }

std::array<std::string, 4> delimiterParts(std::string_view delimiters) {
  std::array<std::string, 4> parts;
  std::size_t part = 0;
  for (char c : delimiters) {
    if (c == '|') {
      if (++part == parts.size()) break;
    } else {
      parts[part] += c;
    }
  }
  return parts;
}

std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

std::string StringHelper::getDigitString(double value, int digit) {
  if (!std::isfinite(value)) return "0";
  return core::StringHelper::getDigitString(static_cast<std::int64_t>(value), digit);
}

std::string StringHelper::getTimeString(int time, std::string_view delimiters, bool useD, bool useH,
                                        bool useM, bool useS) {
  if (time <= 0) return {};
  const Split t = split(time);
  const auto parts = delimiterParts(delimiters);
  if (t.days > 0) return useD ? std::to_string(t.days) + parts[0] : std::string();
  if (t.hours > 0) return useH ? twoDigits(t.hours) + parts[1] : std::string();
  std::string text;
  if (useM) text += twoDigits(t.minutes) + parts[2];
  if (useS) text += twoDigits(t.seconds) + parts[3];
  return text;
}

std::string StringHelper::getTimeString_2(int time) {
  const Split t = split(time);
  if (t.days > 0) return std::to_string(t.days) + "d";
  if (t.hours > 0) return std::to_string(t.hours) + "h";
  if (t.minutes > 0) return std::to_string(t.minutes) + "m";
  return std::to_string(t.seconds) + "s";
}

std::string StringHelper::getScoreResetTimeString(int time) {
  return getTimeString_2(time) + " left";
}

}  // namespace pairora
