#include "game/core/object/JsonReader.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace pairora {

namespace {

const char* typeName(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      return "a number";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::array:
      return "a list";
    case nlohmann::json::value_t::binary:
      return "binary data";
    case nlohmann::json::value_t::discarded:
      return "not JSON";
  }
  return "unknown";
}

const nlohmann::json& nothing() {
  static const nlohmann::json null;
  return null;
}

}  // namespace

struct JsonReader::Shared {
  std::string what;
  std::string failure;  // the first one
};

JsonReader::JsonReader(const nlohmann::json& value, std::string what)
    : shared_(std::make_shared<Shared>()), value_(&value) {
  shared_->what = std::move(what);
  if (value.is_discarded()) note("", "is not JSON");
}

JsonReader::JsonReader(std::shared_ptr<Shared> shared, const nlohmann::json* value,
                       std::string path)
    : shared_(std::move(shared)), value_(value), path_(std::move(path)) {}

bool JsonReader::ok() const { return shared_->failure.empty(); }

std::string JsonReader::failure() const {
  if (ok()) return {};
  return shared_->what.empty() ? shared_->failure : shared_->what + ": " + shared_->failure;
}

void JsonReader::note(const std::string& where, const std::string& what) {
  if (!shared_->failure.empty()) return;
  shared_->failure = (where.empty() ? std::string("the value") : where) + " " + what;
}

void JsonReader::fail(const std::string& why) {
  if (!shared_->failure.empty()) return;
  shared_->failure = path_.empty() ? why : path_ + ": " + why;
}

std::string JsonReader::pathOf(const char* key) const {
  return path_.empty() ? std::string(key) : path_ + "." + key;
}

bool JsonReader::has(const char* key) const {
  if (!value_ || !value_->is_object()) return false;
  const auto it = value_->find(key);
  return it != value_->end() && !it->is_null();
}

const nlohmann::json* JsonReader::member(const char* key) {
  if (!value_) {
    // Nothing here: an absent optional object reads as missing everything; after a failure
    // nothing more is noted.
    note(pathOf(key), "is missing");
    return nullptr;
  }
  if (!value_->is_object()) {
    note(path_, std::string("is ") + typeName(*value_) + ", not an object");
    return nullptr;
  }
  const auto it = value_->find(key);
  if (it == value_->end() || it->is_null()) {
    note(pathOf(key), "is missing");
    return nullptr;
  }
  return &*it;
}

std::optional<std::string> JsonReader::text(const char* key) {
  const nlohmann::json* v = member(key);
  if (!v) return std::nullopt;
  if (!v->is_string()) {
    note(pathOf(key), std::string("is ") + typeName(*v) + ", not a string");
    return std::nullopt;
  }
  return v->get_ref<const std::string&>();
}

std::optional<long long> JsonReader::whole(const nlohmann::json& v, const std::string& where,
                                           Limits limits) {
  long double x = 0;
  if (v.is_number_unsigned()) {
    x = static_cast<long double>(v.get<std::uint64_t>());
  } else if (v.is_number_integer()) {
    x = static_cast<long double>(v.get<std::int64_t>());
  } else if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d) {
      note(where, "is not a whole number");
      return std::nullopt;
    }
    x = static_cast<long double>(d);
  } else {
    note(where, std::string("is ") + typeName(v) + ", not a whole number");
    return std::nullopt;
  }
  if (x < limits.min || x > limits.max) {
    note(where, "is out of range");
    return std::nullopt;
  }
  return static_cast<long long>(x);
}

std::optional<long long> JsonReader::wholeMember(const char* key, Limits limits) {
  const nlohmann::json* v = member(key);
  if (!v) return std::nullopt;
  return whole(*v, pathOf(key), limits);
}

std::optional<long long> JsonReader::wholeValue(Limits limits) {
  if (!value_) return std::nullopt;
  return whole(*value_, path_, limits);
}

std::optional<double> JsonReader::number(const char* key) {
  const nlohmann::json* v = member(key);
  if (!v) return std::nullopt;
  if (!v->is_number()) {
    note(pathOf(key), std::string("is ") + typeName(*v) + ", not a number");
    return std::nullopt;
  }
  const double d = v->get<double>();
  if (!std::isfinite(d)) {
    note(pathOf(key), "is not a finite number");
    return std::nullopt;
  }
  return d;
}

std::optional<bool> JsonReader::flag(const char* key) {
  const nlohmann::json* v = member(key);
  if (!v) return std::nullopt;
  if (!v->is_boolean()) {
    note(pathOf(key), std::string("is ") + typeName(*v) + ", not a boolean");
    return std::nullopt;
  }
  return v->get<bool>();
}

JsonReader JsonReader::object(const char* key) {
  const nlohmann::json* v = member(key);
  if (v && !v->is_object()) {
    note(pathOf(key), std::string("is ") + typeName(*v) + ", not an object");
    v = nullptr;
  }
  return JsonReader(shared_, v, pathOf(key));
}

std::vector<JsonReader> JsonReader::list(const char* key) {
  std::vector<JsonReader> out;
  const nlohmann::json* v = member(key);
  if (!v) return out;
  if (!v->is_array()) {
    note(pathOf(key), std::string("is ") + typeName(*v) + ", not a list");
    return out;
  }
  const std::string base = pathOf(key);
  out.reserve(v->size());
  for (std::size_t i = 0; i < v->size(); ++i)
    out.push_back(JsonReader(shared_, &(*v)[i], base + "[" + std::to_string(i) + "]"));
  return out;
}

std::string JsonReader::textOr(const char* key, std::string fallback) {
  if (!has(key)) return fallback;
  auto v = text(key);
  return v ? std::move(*v) : fallback;
}

std::string JsonReader::idOr(const char* key, std::string fallback) {
  if (!has(key)) return fallback;
  const nlohmann::json& v = *value_->find(key);
  if (v.is_number_integer() && !v.is_number_unsigned())
    return std::to_string(v.get<std::int64_t>());
  if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
  auto t = text(key);
  return t ? std::move(*t) : fallback;
}

double JsonReader::numberOr(const char* key, double fallback) {
  return has(key) ? number(key).value_or(fallback) : fallback;
}

bool JsonReader::flagOr(const char* key, bool fallback) {
  return has(key) ? flag(key).value_or(fallback) : fallback;
}

JsonReader JsonReader::objectOr(const char* key) {
  if (!has(key)) {
    // Something that is not there: its own ...Or reads give their fallbacks.
    return JsonReader(shared_, nullptr, pathOf(key));
  }
  return object(key);
}

std::vector<JsonReader> JsonReader::listOr(const char* key) {
  if (!has(key)) return {};
  return list(key);
}

bool JsonReader::isNull() const { return !value_ || value_->is_null(); }

bool JsonReader::isObject() const { return value_ && value_->is_object(); }

std::optional<std::string> JsonReader::asText() {
  if (!value_) return std::nullopt;
  if (!value_->is_string()) {
    note(path_, std::string("is ") + typeName(*value_) + ", not a string");
    return std::nullopt;
  }
  return value_->get_ref<const std::string&>();
}

std::optional<bool> JsonReader::asFlag() {
  if (!value_) return std::nullopt;
  if (!value_->is_boolean()) {
    note(path_, std::string("is ") + typeName(*value_) + ", not a boolean");
    return std::nullopt;
  }
  return value_->get<bool>();
}

std::optional<double> JsonReader::asNumber() {
  if (!value_) return std::nullopt;
  if (!value_->is_number() || !std::isfinite(value_->get<double>())) {
    note(path_, std::string("is ") + typeName(*value_) + ", not a finite number");
    return std::nullopt;
  }
  return value_->get<double>();
}

const nlohmann::json& JsonReader::json() const { return value_ ? *value_ : nothing(); }

}  // namespace pairora
