#pragma once
// Error codes of the Parse backend that the client acts on.
namespace pairora::ParseCodes {

inline constexpr int INTERNAL_ERROR = 1;
inline constexpr int OBJECT_NOT_FOUND = 101;
inline constexpr int DUPLICATE_VALUE = 137;  // also: a create whose object id is taken
inline constexpr int REQUEST_LIMIT_EXCEEDED = 155;
inline constexpr int DUPLICATE_REQUEST = 159;  // a request id already seen

// Refusals for load or an internal error: the same request may succeed a moment later.
inline bool retryHelps(int code) {
  return code == REQUEST_LIMIT_EXCEEDED || code == INTERNAL_ERROR;
}

}  // namespace pairora::ParseCodes
