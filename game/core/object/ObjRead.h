#pragma once
// Tolerant readers of plain-object members: stored records come from the backend or the disk,
// so a missing or mistyped member yields the caller's default instead of an exception.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace pairora::obj {

// An integer member; a whole-valued float (how JavaScript backends may write numbers) counts,
// values beyond the int range are clamped.
int readInt(const nlohmann::json& o, const char* key, int fallback = 0);
long long readLong(const nlohmann::json& o, const char* key, long long fallback = 0);
double readNumber(const nlohmann::json& o, const char* key, double fallback = 0);
std::string readString(const nlohmann::json& o, const char* key, const std::string& fallback = "");
bool readBool(const nlohmann::json& o, const char* key, bool fallback = false);
// An object member, or null when absent or not an object.
nlohmann::json readObject(const nlohmann::json& o, const char* key);
// Whether the member exists (any type).
bool has(const nlohmann::json& o, const char* key);

// The same conversions for a value itself.
bool toLong(const nlohmann::json& v, long long& out);

}  // namespace pairora::obj
