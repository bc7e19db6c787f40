#include "game/core/object/ObjRead.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace pairora::obj {

bool toLong(const nlohmann::json& v, long long& out) {
  if (v.is_number_integer()) {
    if (v.is_number_unsigned()) {
      auto u = v.get<unsigned long long>();
      out = u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())
                ? std::numeric_limits<long long>::max()
                : static_cast<long long>(u);
    } else {
      out = v.get<long long>();
    }
    return true;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    if (!std::isfinite(d)) return false;
    d = std::trunc(d);
    constexpr double lim = 9.2e18;
    out = static_cast<long long>(d > lim ? lim : (d < -lim ? -lim : d));
    return true;
  }
  return false;
}

bool has(const nlohmann::json& o, const char* key) { return o.is_object() && o.contains(key); }

long long readLong(const nlohmann::json& o, const char* key, long long fallback) {
  if (!has(o, key)) return fallback;
  long long v = 0;
  return toLong(o[key], v) ? v : fallback;
}

int readInt(const nlohmann::json& o, const char* key, int fallback) {
  if (!has(o, key)) return fallback;
  long long v = 0;
  if (!toLong(o[key], v)) return fallback;
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

double readNumber(const nlohmann::json& o, const char* key, double fallback) {
  if (!has(o, key) || !o[key].is_number()) return fallback;
  return o[key].get<double>();
}

std::string readString(const nlohmann::json& o, const char* key, const std::string& fallback) {
  if (!has(o, key) || !o[key].is_string()) return fallback;
  return o[key].get<std::string>();
}

bool readBool(const nlohmann::json& o, const char* key, bool fallback) {
  if (!has(o, key) || !o[key].is_boolean()) return fallback;
  return o[key].get<bool>();
}

nlohmann::json readObject(const nlohmann::json& o, const char* key) {
  if (!has(o, key) || !o[key].is_object()) return nullptr;
  return o[key];
}

}  // namespace pairora::obj
