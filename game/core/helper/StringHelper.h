#pragma once
// Number texts shared by the core: amounts with thousands separators. (The game's own
// StringHelper, game/helper, adds the countdown formats.)
#include <cstdint>
#include <string>

namespace pairora::core {

struct StringHelper {
  // The decimal text of value with "," between groups of `digit` digits from the right;
  // never right after a minus sign. A digit below 1 puts no separator.
  static std::string getDigitString(std::int64_t value, int digit = 3);
};

}  // namespace pairora::core
