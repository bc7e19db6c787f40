#include "engine/asset/XmlNumber.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace eng::asset {
namespace {

// The decimal number that is the whole of `text`, as std::from_chars reads it: an optional
// minus sign, digits with an optional point and exponent (no plus sign, no hexadecimal).
std::optional<double> decimal(std::string_view text) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
#else
  // The web build's C++ library has no floating-point from_chars: strtod (whose locale there is
  // always "C") after refusing what from_chars would.
  const std::string_view digits = !text.empty() && text.front() == '-' ? text.substr(1) : text;
  if (digits.empty() || digits.front() == '+' || digits.front() == '-' ||
      std::isspace(static_cast<unsigned char>(digits.front())) ||
      (digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')))
    return std::nullopt;
  const std::string copy(text);
  char* end = nullptr;
  const double v = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return v;
#endif
}

}  // namespace

std::optional<double> parseXmlNumber(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  const std::optional<double> v = decimal(text);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

}  // namespace eng::asset
