#pragma once
// What a faulty server does to its answers: plausible JSON with one value of the wrong type (a
// boolean where a number was, a string where an object was). The values of a document are
// counted depth first (every member value and list element; the document itself is not one),
// and twisting the n-th replaces it with a value of another type.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace pairora::testing {

// A value of another type than v.
inline nlohmann::json otherTypeThan(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::boolean:
      return 1;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return true;
    case nlohmann::json::value_t::string:
      return nlohmann::json::object();
    case nlohmann::json::value_t::object:
      return "twisted";
    case nlohmann::json::value_t::array:
      return 7;
    default:
      return false;
  }
}

// How many values the document holds.
inline std::size_t valueCount(const nlohmann::json& doc) {
  std::size_t n = 0;
  if (doc.is_object() || doc.is_array())
    for (const auto& child : doc) n += 1 + valueCount(child);
  return n;
}

// Replaces the n-th value (from 0); false when the document holds fewer.
inline bool twistValue(nlohmann::json& doc, std::size_t& n) {
  if (!doc.is_object() && !doc.is_array()) return false;
  for (auto& child : doc) {
    if (n == 0) {
      child = otherTypeThan(child);
      return true;
    }
    --n;
    if (twistValue(child, n)) return true;
  }
  return false;
}

// The text of a JSON body with its n-th value twisted; the text as it was when it is not JSON
// or holds fewer values. `twisted` says whether it changed.
inline std::string twistedBody(const std::string& body, std::size_t n, bool* twisted = nullptr) {
  nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
  std::size_t left = n;
  const bool changed = !doc.is_discarded() && twistValue(doc, left);
  if (twisted) *twisted = changed;
  return changed ? doc.dump() : body;
}

}  // namespace pairora::testing
