#pragma once
// What every driver test asks of every answer: a command that failed inside the game (something
// the game ran for it threw; the driver answers "the command failed") is a fault of the game,
// never a refusal a test may step over.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

namespace pairora::test {

inline bool failedInsideTheGame(const nlohmann::json& answer) {
  if (!answer.is_object() || !answer.contains("error") || !answer["error"].is_string())
    return false;
  return answer["error"].get<std::string>().rfind("the command failed", 0) == 0;
}

// Fails the test (and goes on) when the answer tells of a command that failed inside the game.
inline void expectNotFailedInside(const nlohmann::json& answer, const std::string& command) {
  EXPECT_FALSE(failedInsideTheGame(answer)) << command << " -> " << answer.dump();
}

}  // namespace pairora::test
