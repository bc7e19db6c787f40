#pragma once
// Reading the raw HTTP/1.1 text the tests' small servers receive.
#include <cctype>
#include <string>

namespace pairora::testing {

inline std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The value of a header in a request's head (names compare without case); empty when absent.
inline std::string headerValue(const std::string& head, const std::string& name) {
  const std::string lower = lowered(head);
  const auto at = lower.find("\r\n" + lowered(name) + ":");
  if (at == std::string::npos) return {};
  auto from = at + 2 + name.size() + 1;
  while (from < head.size() && head[from] == ' ') ++from;
  return head.substr(from, head.find("\r\n", from) - from);
}

}  // namespace pairora::testing
