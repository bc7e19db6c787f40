#pragma once
// The game's texts for numbers and countdowns.
#include <string>
#include <string_view>

namespace pairora {

struct StringHelper {
  // Thousands separators, as the core helper; the game hands it whole numbers only, so the
  // fraction of any other value is dropped.
  static std::string getDigitString(double value, int digit = 3);

  // A countdown with delimiters "afterDays|afterHours|afterMinutes|afterSeconds": only the
  // days when there are any, else only the hours, else minutes and seconds in two digits each.
  // Empty at 0 or below.
  static std::string getTimeString(int time, std::string_view delimiters, bool useD = true,
                                   bool useH = true, bool useM = true, bool useS = true);
  // The largest non-zero unit alone: "1d", "2h", "59m", "0s".
  static std::string getTimeString_2(int time);
  // getTimeString_2 followed by " left".
  static std::string getScoreResetTimeString(int time);
};

}  // namespace pairora
