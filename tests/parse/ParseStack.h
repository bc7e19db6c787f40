#pragma once
// The fixture of tests that talk to the real backend stack named by PAIRORA_PARSE_URL,
// PAIRORA_PARSE_APP_ID, PAIRORA_PARSE_REST_KEY and PAIRORA_STACK_DIR (scripts/test.sh starts
// it); without them the tests skip. The client signs in as the game does, as a guest at first;
// signInAs makes it a social-network player of the development network, with a profile the test
// writes where the stack's server reads them. Network answers are waited for with the HTTP
// client's pollUntil; the client's timers (time-out, back-off, debounce) run on the virtual
// scheduler that the tests advance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
  std::filesystem::path folder;  // the stack's folder

  static std::optional<StackSettings> fromEnvironment() {
    const char* url = std::getenv("PAIRORA_PARSE_URL");
    const char* app = std::getenv("PAIRORA_PARSE_APP_ID");
    const char* key = std::getenv("PAIRORA_PARSE_REST_KEY");
    const char* dir = std::getenv("PAIRORA_STACK_DIR");
    if (!url || !app || !key || !dir || !*url || !*app || !*key || !*dir) return std::nullopt;
    return StackSettings{url, app, key, dir};
  }
};

// A text no earlier run has used.
inline std::string uniqueTag(const std::string& prefix) {
  static std::mt19937_64 gen{std::random_device{}()};
  static int serial = 0;
  return prefix + "-" + std::to_string(gen() % 1000000000000ULL) + "-" + std::to_string(++serial);
}

inline std::string signInWith(ParseManager& client, const nlohmann::json& authData);

// Makes the development network's player `userId` known to the stack's server, with the token
// it accepts from them (a profile file where the server reads them); returns the file.
inline std::filesystem::path publishDevProfile(const StackSettings& stack,
                                               const std::string& userId, const std::string& token,
                                               const std::string& name = "") {
  auto file = stack.folder / "dev-network" /
              ("cpp-" + std::to_string(std::hash<std::string>{}(userId)) + ".json");
  std::ofstream(file) << nlohmann::json{{"me", {{"id", userId}, {"name", name}, {"token", token}}},
                                        {"friends", nlohmann::json::array()}}
                             .dump();
  return file;
}

// Signs `client` in as the game does: as a new guest for "guest" or "", else as the
// development network's player `userId`, whose profile (a fresh token) it writes where the
// stack's server reads profiles. The client then carries the session. Returns the session
// token, empty when the sign-in failed.
inline std::string signInAs(ParseManager& client, const StackSettings& stack,
                            const std::string& userId) {
  nlohmann::json authData;
  if (userId.empty() || userId == "guest") {
    authData = {{"anonymous", {{"id", uniqueTag("device")}}}};
  } else {
    const std::string token = uniqueTag("token") + uniqueTag("-");
    publishDevProfile(stack, userId, token);
    authData = {{"devnet", {{"id", userId}, {"token", token}}}};
  }
  return signInWith(client, authData);
}

// Signs `client` in with these sign-in data ({"anonymous": {"id": ...}} is a device's user, as
// the game keeps it in its store under "authData"); returns the session token, empty when the
// sign-in failed.
inline std::string signInWith(ParseManager& client, const nlohmann::json& authData) {
  auto answer = std::make_shared<std::optional<nlohmann::json>>();
  client.signIn([answer](const nlohmann::json& a) { *answer = a; }, authData,
                [answer](const ParseFailure&) { *answer = nlohmann::json::object(); });
  eng::http().pollUntil([&] { return answer->has_value(); }, 30);
  if (!answer->has_value() || !(*answer)->contains("sessionToken")) return {};
  std::string session = (**answer)["sessionToken"];
  client.setSessionToken(session);
  return session;
}

// A request with the master key of the stack (its state file), for what no player may do:
// records made for a test in bulk, a record read whole. None when no answer came.
inline std::optional<nlohmann::json> asServer(const StackSettings& stack, const std::string& method,
                                              const std::string& path,
                                              const nlohmann::json& body = nullptr) {
  std::string masterKey;
  std::ifstream state(stack.folder / "stack.env");
  for (std::string line; std::getline(state, line);)
    if (line.rfind("MASTER_KEY=", 0) == 0) masterKey = line.substr(11);
  eng::HttpRequest request;
  request.method = method;
  request.url = stack.url + path;
  request.headers = {{"X-Parse-Application-Id", stack.appId, true},
                     {"X-Parse-Master-Key", masterKey, true},
                     {"Content-Type", "application/json"}};
  if (!body.is_null()) request.body = body.dump();
  auto got = std::make_shared<std::optional<nlohmann::json>>();
  const eng::Connection c = eng::http().request(request, [got](const eng::HttpResponse& r) {
    *got = nlohmann::json::parse(r.body, nullptr, false);
  });
  if (!eng::http().pollUntil([&] { return got->has_value(); }, 120)) return std::nullopt;
  return *got;
}

// Player records made by the server for a test, readable by every signed-in player and owned
// by nobody; their ids in order.
inline std::vector<std::string> seedRecords(const StackSettings& stack,
                                            const std::vector<nlohmann::json>& bodies) {
  std::vector<std::string> ids;
  for (std::size_t from = 0; from < bodies.size(); from += 500) {
    nlohmann::json requests = nlohmann::json::array();
    for (std::size_t i = from; i < std::min(bodies.size(), from + 500); ++i) {
      nlohmann::json body = bodies[i];
      body["ACL"] = {{"*", {{"read", true}}}};
      requests.push_back({{"method", "POST"}, {"path", "/1/classes/FacebookMe"}, {"body", body}});
    }
    const auto answer = asServer(stack, "POST", "/1/batch", {{"requests", requests}});
    if (!answer || !answer->is_array()) return ids;
    for (const auto& r : *answer)
      if (r.contains("success")) ids.push_back(r["success"]["objectId"].get<std::string>());
  }
  return ids;
}

class ParseStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto s = StackSettings::fromEnvironment();
    if (!s)
      GTEST_SKIP() << "PAIRORA_PARSE_* or PAIRORA_STACK_DIR not set: start the stack with "
                      "backend/scripts/start.sh --test";
    stack = *s;
    ParseManager::destroy();
    makeClient(stack.url);
    ASSERT_FALSE(signInAs("guest").empty());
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

  // Signs `client` (the shared one by default) in as a new guest, or as the development
  // network's player `userId` (signInAs below). The trace is emptied of the sign-in (and of
  // whatever came before it).
  std::string signInAs(const std::string& userId, ParseManager* client = nullptr) {
    std::string session = testing::signInAs(client ? *client : parse(), stack, userId);
    sentRequests();
    return session;
  }
  std::optional<nlohmann::json> asServer(const std::string& method, const std::string& path,
                                         const nlohmann::json& body = nullptr) const {
    return testing::asServer(stack, method, path, body);
  }
  std::vector<std::string> seedRecords(const std::vector<nlohmann::json>& bodies) const {
    return testing::seedRecords(stack, bodies);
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
