// Starts the real executable headless under the driver and reads what it reports.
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

namespace {

namespace fs = std::filesystem;

struct DriverRun {
  int status = -1;
  std::vector<nlohmann::json> answers;
  std::string errors;
};

DriverRun runDriver(const std::vector<std::string>& commands, const std::string& extraArgs = "") {
  // One folder per test and process: ctest runs tests side by side.
  const fs::path dir = fs::path(testing::TempDir()) /
                       ("pairora_driver_" +
                        std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                        "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  {
    std::ofstream in(dir / "commands");
    for (const auto& c : commands) in << c << "\n";
  }
  // No settings at all: neither a file nor the backend variables the test command exports.
  const std::string command = "PAIRORA_DATA_DIR='" + (dir / "data").string() +
                              "' PAIRORA_PARSE_URL= PAIRORA_PARSE_APP_ID= PAIRORA_PARSE_REST_KEY="
                              " PAIRORA_SETTINGS= XDG_CONFIG_HOME='" +
                              (dir / "config").string() +
                              "' '" PAIRORA_EXECUTABLE "' --driver --seed 1 " + extraArgs + " < '" +
                              (dir / "commands").string() + "' > '" + (dir / "answers").string() +
                              "' 2> '" + (dir / "errors").string() + "'";
  DriverRun run;
  run.status = std::system(command.c_str());
  std::ifstream out(dir / "answers");
  for (std::string line; std::getline(out, line);) {
    run.answers.push_back(nlohmann::json::parse(line, nullptr, false));
    pairora::test::expectNotFailedInside(run.answers.back(), line);
  }
  std::stringstream errors;
  errors << std::ifstream(dir / "errors").rdbuf();
  run.errors = errors.str();
  fs::remove_all(dir);
  return run;
}

std::vector<std::string> typesIn(const nlohmann::json& tree) {
  std::vector<std::string> types;
  for (const auto& node : tree.value("nodes", nlohmann::json::array())) {
    types.push_back(node.value("type", "") + ":" + node.value("name", ""));
  }
  return types;
}

bool has(const std::vector<std::string>& types, const std::string& prefix) {
  for (const auto& t : types) {
    if (t.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

TEST(DriverRunTest, TheTitlePageIsCurrentTwoSecondsAfterStartUpAndTheSplashIsGone) {
  const DriverRun run = runDriver({R"({"cmd":"advance","seconds":1.9})", R"({"cmd":"tree"})",
                                   R"({"cmd":"trace"})", R"({"cmd":"advance","seconds":0.2})",
                                   R"({"cmd":"tree"})", R"({"cmd":"trace"})", R"({"cmd":"quit"})"});
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.answers.size(), 7u) << run.errors;

  const auto before = typesIn(run.answers[1]);
  EXPECT_TRUE(has(before, "Image:splash"));
  EXPECT_FALSE(has(before, "TitlePage"));
  for (const auto& e : run.answers[2]["events"]) EXPECT_NE(e.value("kind", ""), "page") << e;

  const auto after = typesIn(run.answers[4]);
  EXPECT_TRUE(has(after, "TitlePage"));
  EXPECT_FALSE(has(after, "Image:splash"));
  int pages = 0;
  for (const auto& e : run.answers[5]["events"]) {
    if (e.value("kind", "") != "page") continue;
    ++pages;
    EXPECT_EQ(e.value("name", ""), "TitlePage");
    EXPECT_GE(e.value("t", 0.0), 2.0);
    EXPECT_LE(e.value("t", 0.0), 2.1);
  }
  EXPECT_EQ(pages, 1);
  EXPECT_NE(run.errors.find("guest play only"),
            std::string::npos);  // the one warning on missing settings
}

TEST(DriverRunTest, OpenStartsOnTheChosenPageAndABadNameIsRefused) {
  const DriverRun run =
      runDriver({R"({"cmd":"advance","seconds":2.1})", R"({"cmd":"trace"})", R"({"cmd":"quit"})"},
                "--open ready");
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.answers.size(), 3u);
  std::vector<std::string> pages;
  for (const auto& e : run.answers[1]["events"]) {
    if (e.value("kind", "") == "page") pages.push_back(e.value("name", ""));
  }
  EXPECT_EQ(pages, std::vector<std::string>{"ReadyPage"});

  EXPECT_NE(runDriver({R"({"cmd":"quit"})"}, "--open lobby").status, 0);
}

TEST(DriverRunTest, AMalformedSettingsFileStopsTheGameNamingFileAndLine) {
  const fs::path file = fs::path(testing::TempDir()) /
                        ("pairora_bad_settings_" + std::to_string(::getpid()) + ".conf");
  std::ofstream(file) << "# settings\nparse_app_id = tooShortSecretValue\n";
  const std::string command = "PAIRORA_SETTINGS='" + file.string() +
                              "' '" PAIRORA_EXECUTABLE "' --headless < /dev/null > /dev/null 2> '" +
                              file.string() + ".err'";
  const int status = std::system(command.c_str());
  EXPECT_NE(status, 0);
  std::stringstream errors;
  errors << std::ifstream(file.string() + ".err").rdbuf();
  EXPECT_NE(errors.str().find(file.string() + ":2: parse_app_id"), std::string::npos)
      << errors.str();
  EXPECT_EQ(errors.str().find("tooShortSecretValue"), std::string::npos);
}

}  // namespace
