#include "game/parse/JsonText.h"

#include <charconv>
#include <cstdint>

namespace pairora {

namespace {

std::string dumped(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Appends s quoted and escaped; false (nothing appended) when s holds a byte beyond ASCII, whose
// UTF-8 must be checked.
bool appendAsciiText(std::string& out, const std::string& s) {
  static constexpr char HEX[] = "0123456789abcdef";
  bool escapes = false;
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80) return false;
    escapes = escapes || c < 0x20 || c == '"' || c == '\\';
  }
  out += '"';
  if (!escapes) {
    out += s;
  } else {
    for (const char ch : s) {
      const auto c = static_cast<unsigned char>(ch);
      switch (ch) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          if (c < 0x20) {
            out += "\\u00";
            out += HEX[c >> 4];
            out += HEX[c & 15];
          } else {
            out += ch;
          }
      }
    }
  }
  out += '"';
  return true;
}

template <typename Number>
void appendNumber(std::string& out, Number n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

}  // namespace

void appendJsonText(std::string& out, const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.get_ref<const nlohmann::json::object_t&>()) {
        if (!first) out += ',';
        first = false;
        if (!appendAsciiText(out, key)) out += dumped(nlohmann::json(key));
        out += ':';
        appendJsonText(out, member);
      }
      out += '}';
      return;
    }
    case Type::array: {
      out += '[';
      bool first = true;
      for (const auto& element : value.get_ref<const nlohmann::json::array_t&>()) {
        if (!first) out += ',';
        first = false;
        appendJsonText(out, element);
      }
      out += ']';
      return;
    }
    case Type::string:
      if (!appendAsciiText(out, value.get_ref<const std::string&>())) out += dumped(value);
      return;
    case Type::boolean:
      out += value.get<bool>() ? "true" : "false";
      return;
    case Type::null:
      out += "null";
      return;
    case Type::number_integer:
      appendNumber(out, value.get<std::int64_t>());
      return;
    case Type::number_unsigned:
      appendNumber(out, value.get<std::uint64_t>());
      return;
    default:  // floating-point numbers, binary and discarded values as nlohmann writes them
      out += dumped(value);
      return;
  }
}

}  // namespace pairora
