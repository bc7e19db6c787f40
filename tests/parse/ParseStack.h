#pragma once
// The fixture of tests that talk to the real backend stack named by PAIRORA_PARSE_URL,
// PAIRORA_PARSE_APP_ID and PAIRORA_PARSE_REST_KEY (scripts/test.sh starts it); without them the
// tests skip. Network answers are waited for with the HTTP client's pollUntil; the client's
// timers (time-out, back-off, debounce) run on the virtual scheduler that the tests advance.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/net/HttpClient.h"
#include "engine/time/Timer.h"
#include "game/parse/ParseManager.h"

namespace pairora::testing {

struct StackSettings {
  std::string url, appId, restKey;

  static std::optional<StackSettings> fromEnvironment() {
    const char* url = std::getenv("PAIRORA_PARSE_URL");
    const char* app = std::getenv("PAIRORA_PARSE_APP_ID");
    const char* key = std::getenv("PAIRORA_PARSE_REST_KEY");
    if (!url || !app || !key || !*url || !*app || !*key) return std::nullopt;
    return StackSettings{url, app, key};
  }
};

// A text no earlier run has used.
inline std::string uniqueTag(const std::string& prefix) {
  static std::mt19937_64 gen{std::random_device{}()};
  static int serial = 0;
  return prefix + "-" + std::to_string(gen() % 1000000000000ULL) + "-" + std::to_string(++serial);
}

class ParseStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto s = StackSettings::fromEnvironment();
    if (!s)
      GTEST_SKIP()
          << "PAIRORA_PARSE_* not set: start the stack with backend/scripts/start.sh --test";
    stack = *s;
    ParseManager::destroy();
    makeClient(stack.url);
    eng::trace::setEnabled(true);
    eng::trace::drain();
  }
  void TearDown() override {
    ParseManager::destroy();
    eng::trace::setEnabled(false);
    eng::trace::drain();
  }

  ParseManager& makeClient(const std::string& endpoint) {
    ParseManager::destroy();
    return ParseManager::make(endpoint, stack.appId, stack.restKey, "",
                              [this](const ParseFailure& f) { failures.push_back(f); });
  }
  ParseManager& parse() { return *ParseManager::current(); }

  static bool waitFor(const std::function<bool()>& done, double seconds = 30) {
    return eng::http().pollUntil(done, seconds);
  }
  // Sends a request through `send`, handing it a completion, and waits for the answer; none
  // when it did not come in time (a late answer then lands in state of its own).
  static std::optional<nlohmann::json> answerOf(
      const std::function<void(ParseManager::Completion)>& send, double seconds = 30) {
    auto got = std::make_shared<std::optional<nlohmann::json>>();
    send([got](const nlohmann::json& answer) { *got = answer; });
    if (!waitFor([&] { return got->has_value(); }, seconds)) return std::nullopt;
    return *got;
  }
  // Lets answers that are already on their way arrive, without waiting for anything.
  static void settle() {
    eng::http().pollUntil([] { return eng::http().inFlight() == 0; }, 10);
  }
  static void advance(double seconds) { eng::timers().advance(seconds); }

  // The requests sent since the last call, as the trace shows them.
  static std::vector<nlohmann::json> sentRequests() {
    std::vector<nlohmann::json> out;
    for (auto& e : eng::trace::drain())
      if (e.value("kind", "") == "http") out.push_back(e);
    return out;
  }

  StackSettings stack;
  std::vector<ParseFailure> failures;
};

}  // namespace pairora::testing
