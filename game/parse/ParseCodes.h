#pragma once
// Error codes of the Parse backend that the client acts on.
namespace pairora::ParseCodes {

inline constexpr int INTERNAL_ERROR = 1;
inline constexpr int OBJECT_NOT_FOUND = 101;
inline constexpr int DUPLICATE_VALUE = 137;  // also: a create whose object id is taken
inline constexpr int REQUEST_LIMIT_EXCEEDED = 155;
inline constexpr int DUPLICATE_REQUEST = 159;      // a request id already seen
inline constexpr int INVALID_SESSION_TOKEN = 209;  // the session expired or was ended
// The answer's HTTP status when the backend's rate limit holds a request back.
inline constexpr int TOO_MANY_REQUESTS_STATUS = 429;

// Refusals for load or an internal error: the same request may succeed a moment later.
inline bool retryHelps(int code) {
  return code == REQUEST_LIMIT_EXCEEDED || code == INTERNAL_ERROR;
}

}  // namespace pairora::ParseCodes
