#pragma once
// Reads JSON that comes from outside (backend and Graph answers, kept files, the local store)
// without ever throwing: every read names the member and the type it expects, and gives the
// value, or none with the reason noted. Readers made from one another (a member object, the
// elements of a list) share one note of the first failure, so a caller reads all it needs and
// then asks once whether everything was there:
//
//   JsonReader read(answer, "the sendHeart answer");
//   JsonReader result = read.object("result");
//   const std::optional<bool> sent = result.flag("sent");
//   const long long at = result.integerOr("sent_at", 0LL);  // absent: 0; a string: a failure
//   if (!read.ok()) return fail(read.failure());
//   // "the sendHeart answer: result.sent_at is a string, not a whole number"
//
// Required reads (text, integer, ...) fail on a member that is missing or null; the ...Or reads
// give their fallback for a missing or null member and fail only on one of another type. A
// reader of a member that could not be read reads as missing everything, without noting more.
// A reader holds pointers into the JSON it reads: the JSON must outlive it.
#include <concepts>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace pairora {

class JsonReader {
 public:
  // what names the whole value in failures ("the getTime answer", "the kept session").
  JsonReader(const nlohmann::json& value, std::string what);

  // --- members ---
  bool has(const char* key) const;  // present and not null
  std::optional<std::string> text(const char* key);
  // A whole number within T's range: a JSON integer, or a number with no fraction (how
  // JavaScript servers may write one).
  template <std::integral T = long long>
  std::optional<T> integer(const char* key) {
    return narrow<T>(wholeMember(key, limitsOf<T>()));
  }
  std::optional<double> number(const char* key);  // finite
  std::optional<bool> flag(const char* key);
  JsonReader object(const char* key);
  // The elements of a list member; none (and a failure) when it is not a list.
  std::vector<JsonReader> list(const char* key);

  std::string textOr(const char* key, std::string fallback);
  // An id: a text, or a whole number written without quotes (taken as its digits); the
  // fallback when absent.
  std::string idOr(const char* key, std::string fallback);
  template <std::integral T>
  T integerOr(const char* key, T fallback) {
    return has(key) ? integer<T>(key).value_or(fallback) : fallback;
  }
  double numberOr(const char* key, double fallback);
  bool flagOr(const char* key, bool fallback);
  // The member object, or a reader of nothing (every ...Or read gives its fallback) when absent.
  JsonReader objectOr(const char* key);
  // The elements of a list member; empty when absent.
  std::vector<JsonReader> listOr(const char* key);

  // --- the value itself (a list's element) ---
  bool isNull() const;
  bool isObject() const;
  std::optional<std::string> asText();
  template <std::integral T = long long>
  std::optional<T> asInteger() {
    return narrow<T>(wholeValue(limitsOf<T>()));
  }
  std::optional<bool> asFlag();
  std::optional<double> asNumber();  // finite
  // The JSON read (null when there is none), for what is kept as it came.
  const nlohmann::json& json() const;

  // --- the outcome ---
  bool ok() const;
  // "<what>: <path> is a string, not a whole number"; empty while ok().
  std::string failure() const;
  // Notes a failure of the caller's own finding (a value of the right type that is no use).
  void fail(const std::string& why);
  // Where this reader is ("result.gifts[2]"), for the caller's own failures.
  const std::string& path() const { return path_; }

 private:
  struct Shared;
  struct Limits {
    long double min, max;
  };
  JsonReader(std::shared_ptr<Shared> shared, const nlohmann::json* value, std::string path);

  template <std::integral T>
  static constexpr Limits limitsOf() {
    return {static_cast<long double>(std::numeric_limits<T>::min()),
            static_cast<long double>(std::numeric_limits<T>::max())};
  }
  template <std::integral T>
  static std::optional<T> narrow(const std::optional<long long>& v) {
    if (!v) return std::nullopt;
    return static_cast<T>(*v);
  }
  std::optional<long long> wholeMember(const char* key, Limits limits);
  std::optional<long long> wholeValue(Limits limits);
  std::optional<long long> whole(const nlohmann::json& v, const std::string& where, Limits limits);
  // The member, or null after noting that it is missing (or that this is no object).
  const nlohmann::json* member(const char* key);
  std::string pathOf(const char* key) const;
  void note(const std::string& where, const std::string& what);

  std::shared_ptr<Shared> shared_;
  const nlohmann::json* value_;  // null: nothing to read (a member that was not there)
  std::string path_;
};

// `value` when the reader found everything it was asked for, else none with the reader's failure
// in `why` (when given): the last line of a reading function.
template <class T>
std::optional<T> readOutcome(const JsonReader& read, T value, std::string* why) {
  if (read.ok()) return value;
  if (why) *why = read.failure();
  return std::nullopt;
}

}  // namespace pairora
