#include "game/parse/ParseFailure.h"

namespace pairora {

ParseFailure ParseFailure::unusable(std::string message, std::string path) {
  ParseFailure failure;
  failure.reason = Reason::UnexpectedAnswer;
  failure.message = std::move(message);
  failure.path = std::move(path);
  return failure;
}

const char* ParseFailure::reasonName(Reason reason) {
  switch (reason) {
    case Reason::TimedOut:
      return "timed out";
    case Reason::Unreachable:
      return "unreachable";
    case Reason::Overloaded:
      return "overloaded";
    case Reason::NotJson:
      return "not JSON";
    case Reason::ErrorCode:
      return "error code";
    case Reason::UnexpectedAnswer:
      return "unexpected answer";
  }
  return "unknown";
}

std::string ParseFailure::describe() const {
  std::string s = std::string("backend request ") + reasonName(reason) + ": " + path;
  if (code) s += " code " + std::to_string(code);
  if (status) s += " status " + std::to_string(status);
  s += " after " + std::to_string(tries) + (tries == 1 ? " try" : " tries");
  if (!message.empty()) s += " (" + message + ")";
  return s;
}

}  // namespace pairora
