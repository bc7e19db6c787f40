// The executable under the headless driver against the real backend: a guest's record is the
// same one after a restart, and a development-network player reaches their record from a second
// store folder. Without the backend's settings (PAIRORA_PARSE_*) these tests skip.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/DriverAnswers.h"
#include "tests/game/DriverSession.h"
#include "tests/parse/LoopbackProxy.h"
#include "tests/parse/ParseStack.h"
#include "tests/signin/SignInRig.h"

namespace pairora::testing {
namespace {

namespace fs = std::filesystem;

struct DriverRun {
  int status = -1;
  std::vector<nlohmann::json> answers;
  std::string errors;
  // The events of every "trace" answer, in order.
  std::vector<nlohmann::json> events() const {
    std::vector<nlohmann::json> all;
    for (const auto& a : answers)
      if (a.contains("events"))
        for (const auto& e : a["events"]) all.push_back(e);
    return all;
  }
  std::vector<std::string> pages() const {
    std::vector<std::string> names;
    for (const auto& e : events())
      if (e.value("kind", "") == "page") names.push_back(e.value("name", ""));
    return names;
  }
  // The last value written to a store key, or null.
  nlohmann::json stored(const std::string& key) const {
    nlohmann::json value;
    for (const auto& e : events())
      if (e.value("kind", "") == "store" && e.value("key", "") == key) value = e["value"];
    return value;
  }
  int creates() const {
    int n = 0;
    for (const auto& e : events())
      if (e.value("kind", "") == "http" &&
          e.value("url", "").find("/1/batch/") != std::string::npos &&
          e.value("body", "").find("\"method\":\"POST\"") != std::string::npos)
        ++n;
    return n;
  }
};

// Title page, the guest button, yes, and the ready page; or the Facebook button, then start.
const std::vector<std::string> kGuest = {
    R"({"cmd":"advance","seconds":3})", R"({"cmd":"tap","x":890,"y":650})",
    R"({"cmd":"advance","seconds":1})", R"({"cmd":"tap","x":740,"y":460})",
    R"({"cmd":"advance","seconds":2})", R"({"cmd":"trace"})"};
const std::vector<std::string> kNetwork = {
    R"({"cmd":"advance","seconds":3})", R"({"cmd":"tap","x":390,"y":650})",
    R"({"cmd":"advance","seconds":1})", R"({"cmd":"tap","x":640,"y":640})",
    R"({"cmd":"advance","seconds":2})", R"({"cmd":"trace"})"};

class DriverSignInTest : public ParseStackTest {
 protected:
  DriverRun run(const fs::path& data, const std::vector<std::string>& commands,
                const std::string& networkFile = "") {
    const fs::path dir = freshFolder("run" + std::to_string(++runs_));
    {
      std::ofstream in(dir / "commands");
      for (const auto& c : commands) in << c << "\n";
    }
    // The backend's settings come from the environment the test command set.
    const std::string command =
        "PAIRORA_DATA_DIR='" + data.string() + "' PAIRORA_SETTINGS= XDG_CONFIG_HOME='" +
        (dir / "config").string() + "' PAIRORA_SOCIAL_NETWORK_FILE='" + networkFile + "' '" +
        PAIRORA_EXECUTABLE "' --driver --seed 1 < '" + (dir / "commands").string() + "' > '" +
        (dir / "answers").string() + "' 2> '" + (dir / "errors").string() + "'";
    DriverRun r;
    r.status = std::system(command.c_str());
    std::ifstream out(dir / "answers");
    for (std::string line; std::getline(out, line);) {
      r.answers.push_back(nlohmann::json::parse(line, nullptr, false));
      pairora::test::expectNotFailedInside(r.answers.back(), line);
    }
    std::stringstream errors;
    errors << std::ifstream(dir / "errors").rdbuf();
    r.errors = errors.str();
    return r;
  }
  int runs_ = 0;
};

// The title's guest start against a backend whose answers come back with a value of the wrong
// type (the clock's, then the record's): the player is told and offered another try, the game
// goes on, the try goes through, and the record and the device's id are as they were.
TEST_F(DriverSignInTest, ATwistedAnswerOfTheGuestsStartIsToldAndTheNextStartLoadsTheRecord) {
  const fs::path data = freshFolder("data");
  const DriverRun first = run(data, kGuest);
  ASSERT_EQ(first.status, 0) << first.errors;
  const nlohmann::json id = first.stored("id");
  ASSERT_TRUE(id.is_string()) << first.errors;

  LoopbackProxy proxy(stack.url);
  const auto twistMember = [](const char* key, const nlohmann::json& to) {
    return [key, to](const std::string& body) {
      nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
      if (doc.is_object() && doc.contains(key)) doc[key] = to;
      if (doc.is_object() && doc.contains("result") && doc["result"].is_object() &&
          doc["result"].contains(key))
        doc["result"][key] = to;
      return doc.is_discarded() ? body : doc.dump();
    };
  };
  using Fate = LoopbackProxy::Fate;
  const std::vector<LoopbackProxy::Step> twists = {
      {Fate::Twist, {}, twistMember("iso", 1799136000), "POST /1/functions/getTime"},
      {Fate::Twist, {}, twistMember("exp", "many"), "GET /1/classes/FacebookMe/"}};
  for (const auto& twist : twists) {
    SCOPED_TRACE(twist.only);
    proxy.plan({twist});
    test::DriverSession driver({PAIRORA_EXECUTABLE, "--driver", "--seed", "1"},
                               {{"PAIRORA_DATA_DIR", data.string()},
                                {"PAIRORA_PARSE_URL", proxy.endpoint()},
                                {"PAIRORA_SETTINGS", ""},
                                {"XDG_CONFIG_HOME", (data / "config").string()}});
    ASSERT_TRUE(driver.running());
    driver.advance(3);
    driver.tap(890, 650);  // guest
    driver.advance(1);
    driver.tap(740, 460);  // yes
    driver.advance(2);
    EXPECT_EQ(proxy.planned(), 0u) << "the answer was twisted";
    const auto question = driver.tree().ofType("NewConfirmWindow");
    ASSERT_TRUE(question) << "the player is told, and offered another try";
    EXPECT_FALSE(driver.tree().ofType("ReadyPage"));
    // The next try goes through, on the same record.
    driver.tap(*driver.tree().named("yes_btn"));
    driver.advance(2);
    EXPECT_TRUE(driver.tree().ofType("ReadyPage"));
    driver.quit();
    eng::LocalStore store("com.lumo.pairora", data / "com.lumo.pairora");
    EXPECT_EQ(store.get("id"), id) << "the device keeps its record";
  }
  const auto record = asServer("GET", "/1/classes/FacebookMe/" + id.get<std::string>());
  ASSERT_TRUE(record.has_value());
  EXPECT_TRUE((*record)["exp"].is_number()) << "what is stored is as it was";
}

TEST_F(DriverSignInTest, AGuestsRecordIsTheSameAfterARestart) {
  const fs::path data = freshFolder("data");
  const DriverRun first = run(data, kGuest);
  ASSERT_EQ(first.status, 0) << first.errors;
  EXPECT_EQ(first.pages(), (std::vector<std::string>{"TitlePage", "ReadyPage"})) << first.errors;
  const nlohmann::json id = first.stored("id");
  ASSERT_TRUE(id.is_string() && !id.get<std::string>().empty()) << first.errors;
  EXPECT_EQ(first.creates(), 1) << "the first start's record, which the guest plays on";
  // The device's sign-in and its session are credentials: the trace shows neither.
  EXPECT_EQ(first.stored("authData"), "(hidden)");
  for (const auto& e : first.events()) {
    if (e.value("kind", "") == "http-answer") {
      EXPECT_EQ(e.value("body", "").find("\"r:"), std::string::npos) << e.dump();
    }
  }

  const DriverRun second = run(data, kGuest);
  ASSERT_EQ(second.status, 0) << second.errors;
  EXPECT_EQ(second.pages(), (std::vector<std::string>{"TitlePage", "ReadyPage"}));
  EXPECT_EQ(second.creates(), 0) << "no new record";
  EXPECT_TRUE(second.stored("id").is_null()) << "the stored id is left as it was";
  bool loaded = false;
  for (const auto& e : second.events())
    if (e.value("kind", "") == "http" &&
        e.value("url", "").find("/1/classes/FacebookMe/" + id.get<std::string>()) !=
            std::string::npos)
      loaded = true;
  EXPECT_TRUE(loaded) << "the guest's record is loaded by the stored id";
}

TEST_F(DriverSignInTest, ADevelopmentPlayerReachesTheirRecordFromASecondStoreFolder) {
  // The profile the game signs in with is the one the backend checks the sign-in against.
  const std::string alice = uniqueTag("alice");
  const fs::path network = publishDevProfile(stack, alice, DevPeople::tokenOf(alice), "Alice");
  auto recordIdIn = [&](const DriverRun& r) {
    std::string id;
    for (const auto& e : r.events()) {
      if (e.value("kind", "") != "http-answer") continue;
      const auto body = nlohmann::json::parse(e.value("body", ""), nullptr, false);
      if (body.is_object() && body.contains("results") && body["results"].is_array())
        for (const auto& o : body["results"])
          if (o.value("user_id", "") == alice) id = o.value("objectId", "");
    }
    return id;
  };
  const DriverRun first = run(freshFolder("first"), kNetwork, network.string());
  ASSERT_EQ(first.status, 0) << first.errors;
  EXPECT_EQ(first.pages(), (std::vector<std::string>{"TitlePage", "ReadyPage"})) << first.errors;
  const std::string record = recordIdIn(first);
  ASSERT_FALSE(record.empty()) << first.errors;

  const DriverRun second = run(freshFolder("second"), kNetwork, network.string());
  ASSERT_EQ(second.status, 0) << second.errors;
  EXPECT_EQ(second.pages(), (std::vector<std::string>{"TitlePage", "ReadyPage"}));
  EXPECT_EQ(recordIdIn(second), record);
  EXPECT_EQ(second.creates(), 1) << "only the new device's own first-start record";
}

}  // namespace
}  // namespace pairora::testing
