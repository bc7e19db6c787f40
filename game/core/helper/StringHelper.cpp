#include "game/core/helper/StringHelper.h"

#include <algorithm>

namespace pairora::core {

std::string StringHelper::getDigitString(std::int64_t value, int digit) {
  std::string text = std::to_string(value);
  if (digit < 1) return text;
  std::string reversed;
  reversed.reserve(text.size() + text.size() / static_cast<std::size_t>(digit));
  int counted = 0;
  for (std::size_t i = text.size(); i-- > 0;) {
    reversed += text[i];
    ++counted;
    if (counted % digit == 0 && i > 0 && text[i - 1] != '-') reversed += ',';
  }
  std::reverse(reversed.begin(), reversed.end());
  return reversed;
}

}  // namespace pairora::core
