#pragma once
// JSON text of a value for a request: compact, members in key order, text as it is (only quotes,
// backslashes and control characters escaped). Invalid UTF-8 in a text (a name from elsewhere) is
// replaced instead of throwing. The same bytes as nlohmann's dump(-1, ' ', false, replace), written
// without its byte-by-byte UTF-8 check for the plain ASCII texts that make up nearly every request.
#include <nlohmann/json.hpp>
#include <string>

namespace pairora {

// Appends the text of value to out.
void appendJsonText(std::string& out, const nlohmann::json& value);

inline std::string jsonText(const nlohmann::json& value) {
  std::string out;
  appendJsonText(out, value);
  return out;
}

}  // namespace pairora
