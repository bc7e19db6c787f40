#pragma once
// Why a backend request ended without an answer its caller can use. Every such end reaches a
// failure hook, so no caller waits for ever behind a progress window.
#include <functional>
#include <string>

namespace pairora {

struct ParseFailure {
  enum class Reason {
    TimedOut,          // no answer within the time-out
    Unreachable,       // the transport failed on every try (server down, refused connection)
    Overloaded,        // codes 155 or 1 on every try
    NotJson,           // an answer that is not JSON
    ErrorCode,         // an error code the caller does not handle (not 155, 1 or 101)
    UnexpectedAnswer,  // JSON of the wrong shape (a batch answer that is not a list)
  };

  Reason reason = Reason::TimedOut;
  int code = 0;         // the backend's error code; 0 when none came
  int status = 0;       // the HTTP status; 0 when no answer came
  std::string message;  // the backend's error text or the transport's, for diagnostics
  std::string path;     // the request path (never carries a key)
  int tries = 0;        // how many times the request was sent
  // Sends the same request again; its completion runs when an answer comes.
  std::function<void()> retry;

  // An answer that came but cannot be used (a member missing or of another type).
  static ParseFailure unusable(std::string message, std::string path);

  static const char* reasonName(Reason reason);
  // One line for the log: reason, path, code and status; never a key.
  std::string describe() const;
};

using ParseFailFunc = std::function<void(const ParseFailure&)>;

}  // namespace pairora
