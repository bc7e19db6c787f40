#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "game/conf/Settings.h"

namespace pairora {
namespace {

const std::string kAppId = "AbCdEfGhIjKlMnOpQrStUvWxYz0123456789abcd";  // 40 letters and digits
const std::string kRestKey = "restKEY0123456789restKEY0123456789abcdef";
const std::string kFacebook = "123456789012345";

EnvLookup envOf(std::map<std::string, std::string> vars) {
  return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
    const auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  };
}

TEST(SettingsTest, ReadsKeysCommentsAndBlankLines) {
  const std::string text =
      "# local backend\n\nparse_url = http://127.0.0.1:1337\r\n  parse_app_id=" + kAppId +
      "\nparse_rest_key = " + kRestKey + "\nfacebook_app_id = " + kFacebook +
      "\ngraph_url = https://graph.facebook.com\nsupport_email = help@example.org";
  const auto result = parseSettingsText(text, "s.conf");
  ASSERT_TRUE(result.settings) << result.error;
  EXPECT_EQ(result.settings->parse_url, "http://127.0.0.1:1337");
  EXPECT_EQ(result.settings->parse_app_id, kAppId);
  EXPECT_EQ(result.settings->parse_rest_key, kRestKey);
  EXPECT_EQ(result.settings->facebook_app_id, kFacebook);
  EXPECT_EQ(result.settings->graph_url, "https://graph.facebook.com");
  EXPECT_EQ(result.settings->support_email, "help@example.org");
  EXPECT_TRUE(result.settings->missingKeys().empty());
}

TEST(SettingsTest, RefusesMalformedLinesNamingFileAndLineButNoValue) {
  struct Case {
    std::string text;
    std::string expected;  // the start of the message
  };
  const Case cases[] = {
      {"# c\n" + kAppId + "\n", "s.conf:2: expected \"key = value\""},
      {"parse_url = http://x\nparse_key = " + kAppId, "s.conf:2: unknown key (the keys are"},
      {"parse_url = http://a\n\nparse_url = http://b",
       "s.conf:3: parse_url is set twice (first on line 1)"},
      {"graph_url =\ngraph_url = http://b", "s.conf:2: graph_url is set twice (first on line 1)"},
      {std::string("\xFF\xFEp\0a\0", 6), "s.conf: is UTF-16 text"},  // all six bytes
      {"parse_app_id = " + kAppId.substr(1), "s.conf:1: parse_app_id must be 40"},
      {"parse_app_id = " + kAppId.substr(1) + "-", "s.conf:1: parse_app_id must be 40"},
      {"parse_rest_key = " + kRestKey + "0", "s.conf:1: parse_rest_key must be 40"},
      {"facebook_app_id = 12345678901234x", "s.conf:1: facebook_app_id must be 15 digits"},
      {"facebook_app_id = 1234567890123456", "s.conf:1: facebook_app_id must be 15 digits"},
      {"parse_url = ftp://127.0.0.1", "s.conf:1: parse_url must be an http"},
      {"\n\ngraph_url = https://", "s.conf:3: graph_url must be an http"},
      {"graph_url = http://a b", "s.conf:1: graph_url must be an http"},
      {"support_email = nobody", "s.conf:1: support_email must be an e-mail"},
      {kAppId + " = x", "s.conf:1: unknown key (the keys are"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto result = parseSettingsText(c.text, "s.conf");
    EXPECT_FALSE(result.settings);
    EXPECT_EQ(result.error.rfind(c.expected, 0), 0u) << result.error;
    EXPECT_EQ(result.error.find(kAppId.substr(1, 20)), std::string::npos) << "a value leaked";
    EXPECT_EQ(result.error.find("parse_key"), std::string::npos) << "a foreign key was echoed";
  }
}

TEST(SettingsTest, EveryLineEndAndAByteOrderMarkReadTheSame) {
  const std::string lines[] = {"# comment", "", "parse_url = http://127.0.0.1:1337",
                               "facebook_app_id = " + kFacebook, "support_email = a@b.org"};
  const auto join = [&](const std::string& prefix, const std::string& end) {
    std::string text = prefix;
    for (const auto& line : lines) text += line + end;
    return text;
  };
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    for (const std::string& prefix : {std::string(), std::string("\xEF\xBB\xBF")}) {
      SCOPED_TRACE(testing::Message() << "line end " << end.size() << ", bom " << prefix.size());
      const auto result = parseSettingsText(join(prefix, end), "s.conf");
      ASSERT_TRUE(result.settings) << result.error;
      EXPECT_EQ(result.settings->parse_url, "http://127.0.0.1:1337");
      EXPECT_EQ(result.settings->facebook_app_id, kFacebook);
      EXPECT_EQ(result.settings->support_email, "a@b.org");
      // Line numbers count the same whatever ends the lines.
      const auto bad = parseSettingsText(join(prefix, end) + "nonsense" + end, "s.conf");
      EXPECT_EQ(bad.error, "s.conf:6: expected \"key = value\"");
    }
  }
  // A lone CR then LF is one line end; LF then CR is two.
  EXPECT_EQ(parseSettingsText("\n\rx", "s.conf").error, "s.conf:3: expected \"key = value\"");
}

TEST(SettingsTest, EnvironmentOverridesTheFileAndIsValidatedToo) {
  const auto dir = std::filesystem::path(testing::TempDir()) /
                   ("pairora_settings_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "pairora");
  {
    std::ofstream(dir / "pairora" / "settings.conf")
        << "parse_url = http://file:1\nparse_app_id = " << kAppId << "\n";
  }
  auto result = loadSettings(
      envOf({{"XDG_CONFIG_HOME", dir.string()}, {"PAIRORA_PARSE_URL", "https://env:2"}}));
  ASSERT_TRUE(result.settings) << result.error;
  EXPECT_EQ(result.settings->parse_url, "https://env:2");
  EXPECT_EQ(result.settings->parse_app_id, kAppId);
  EXPECT_EQ(result.settings->missingKeys(),
            (std::vector<std::string>{"parse_rest_key", "facebook_app_id", "graph_url",
                                      "support_email"}));

  result =
      loadSettings(envOf({{"XDG_CONFIG_HOME", dir.string()}, {"PAIRORA_FACEBOOK_APP_ID", "12"}}));
  EXPECT_FALSE(result.settings);
  EXPECT_EQ(result.error, "environment variable PAIRORA_FACEBOOK_APP_ID must be 15 digits");

  // No file at all is fine (guest play); a file named explicitly must exist.
  result = loadSettings(envOf({{"HOME", (dir / "nowhere").string()}}));
  ASSERT_TRUE(result.settings);
  EXPECT_EQ(result.settings->missingKeys().size(), 6u);
  result = loadSettings(envOf({{"PAIRORA_SETTINGS", (dir / "missing.conf").string()}}));
  EXPECT_FALSE(result.settings);
  EXPECT_NE(result.error.find("missing.conf"), std::string::npos);
  std::filesystem::remove_all(dir);
}

// Only a regular file is read; anything else at the path is refused with its cause, never
// waited on, read whole or taken for an empty file.
TEST(SettingsTest, OnlyASmallRegularFileIsReadAndTheCauseIsNamed) {
  const auto dir = std::filesystem::path(testing::TempDir()) /
                   ("pairora_settings_kinds_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink(dir / "loop", dir / "loop");
  std::ofstream(dir / "large") << std::string(kMaxSettingsFileBytes + 1, '#');
  std::ofstream(dir / "plain") << "# nothing set\n";

  const struct {
    std::string path;
    std::string cause;
  } cases[] = {
      {(dir / "folder").string(), "is a directory"},
      {(dir / "fifo").string(), "is a FIFO"},
      {"/dev/zero", "is a character device"},
      {(dir / "large").string(), "is larger than 64 KiB"},
      {(dir / "loop").string(), "cannot be opened: Too many levels of symbolic links"},
      {(dir / "plain" / "x").string(), "cannot be opened: Not a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto result = loadSettings(envOf({{"PAIRORA_SETTINGS", c.path}}));
    EXPECT_FALSE(result.settings);
    EXPECT_EQ(result.error.rfind(c.path + ": " + c.cause, 0), 0u) << result.error;
  }
  // At the default place too: a folder there is not an empty settings file.
  std::filesystem::create_directories(dir / "xdg" / "pairora" / "settings.conf");
  const auto atDefault = loadSettings(envOf({{"XDG_CONFIG_HOME", (dir / "xdg").string()}}));
  EXPECT_FALSE(atDefault.settings);
  EXPECT_NE(atDefault.error.find("is a directory"), std::string::npos);

  // A file in a folder this process may not enter is not "missing" (permissions do not bind
  // root).
  if (::geteuid() != 0) {
    std::filesystem::create_directories(dir / "closed");
    std::ofstream(dir / "closed" / "s.conf") << "# private\n";
    std::filesystem::permissions(dir / "closed", std::filesystem::perms::none);
    const auto result =
        loadSettings(envOf({{"PAIRORA_SETTINGS", (dir / "closed" / "s.conf").string()}}));
    std::filesystem::permissions(dir / "closed", std::filesystem::perms::owner_all);
    EXPECT_FALSE(result.settings);
    EXPECT_NE(result.error.find("cannot be opened: Permission denied"), std::string::npos)
        << result.error;
  }

  // Readable by others: accepted, with a warning; private: no warning.
  std::filesystem::permissions(dir / "plain", std::filesystem::perms::owner_read |
                                                  std::filesystem::perms::owner_write |
                                                  std::filesystem::perms::group_read);
  auto result = loadSettings(envOf({{"PAIRORA_SETTINGS", (dir / "plain").string()}}));
  ASSERT_TRUE(result.settings) << result.error;
  ASSERT_EQ(result.warnings.size(), 1u);
  EXPECT_NE(result.warnings[0].find("can be read by other users (mode 0640)"), std::string::npos)
      << result.warnings[0];
  std::filesystem::permissions(
      dir / "plain", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  result = loadSettings(envOf({{"PAIRORA_SETTINGS", (dir / "plain").string()}}));
  ASSERT_TRUE(result.settings) << result.error;
  EXPECT_TRUE(result.warnings.empty());
  std::filesystem::remove_all(dir);
}

// The real executable, with a FIFO or a device where its files should be: it neither hangs nor
// aborts. A settings path like that stops it with the cause; a store path like that is left
// alone while the game runs on its defaults.
TEST(SettingsTest, TheGameNeitherHangsNorAbortsOnAFifoOrDeviceInPlaceOfItsFiles) {
  const auto dir = std::filesystem::path(testing::TempDir()) /
                   ("pairora_settings_game_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "data" / "com.lumo.pairora");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  const auto store = dir / "data" / "com.lumo.pairora" / "store.json";
  ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0);
  const auto run = [&](const std::string& settings, const std::string& input) {
    std::ofstream(dir / "in") << input;
    // timeout: a hang fails the test instead of stalling it.
    const std::string command = "PAIRORA_DATA_DIR='" + (dir / "data").string() +
                                "' PAIRORA_SETTINGS='" + settings + "' timeout 120 '" +
                                PAIRORA_EXECUTABLE "' --driver < '" + (dir / "in").string() +
                                "' > /dev/null 2> '" + (dir / "err").string() + "'";
    const int status = std::system(command.c_str());
    std::stringstream errors;
    errors << std::ifstream(dir / "err").rdbuf();
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, errors.str());
  };
  for (const std::string& settings : {std::string("/dev/zero"), (dir / "fifo").string()}) {
    SCOPED_TRACE(settings);
    const auto [status, errors] = run(settings, "");
    EXPECT_EQ(status, 1) << errors;
    EXPECT_NE(errors.find(settings + ": is a "), std::string::npos) << errors;
  }
  std::ofstream(dir / "settings.conf") << "# guest play\n";
  std::filesystem::permissions(dir / "settings.conf", std::filesystem::perms::owner_read);
  const auto [status, errors] = run((dir / "settings.conf").string(),
                                    "{\"cmd\":\"advance\",\"seconds\":3}\n{\"cmd\":\"quit\"}\n");
  EXPECT_EQ(status, 0) << errors;
  EXPECT_NE(errors.find(store.string() + " is a FIFO"), std::string::npos) << errors;
  EXPECT_TRUE(std::filesystem::is_fifo(store));
  std::filesystem::remove_all(dir);
}

// The user's own file over the machine's ($XDG_CONFIG_DIRS, in its order): each key from the
// first file that sets it, the environment over all of them. PAIRORA_SETTINGS names the one file.
TEST(SettingsTest, TheMachinesFilesServeUnderTheUsersOwn) {
  const auto dir = std::filesystem::path(testing::TempDir()) /
                   ("pairora_settings_machine_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const auto write = [&](const std::string& folder, const std::string& text) {
    std::filesystem::create_directories(dir / folder / "pairora");
    std::ofstream(dir / folder / "pairora" / "settings.conf") << text;
    // Readable by everyone, as a machine's file is: no warning for those.
    std::filesystem::permissions(
        dir / folder / "pairora" / "settings.conf",
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
            std::filesystem::perms::group_read | std::filesystem::perms::others_read);
  };
  write("user", "parse_url = https://mine.example\nsupport_email =\n");
  write("studio", "parse_url = https://studio.example\nparse_app_id = " + kAppId +
                      "\nsupport_email = help@studio.example\n");
  write("distro", "parse_app_id = " + std::string(40, 'x') + "\nparse_rest_key = " + kRestKey +
                      "\ngraph_url = https://graph.example\n");
  const std::string dirs =
      "relative/ignored:" + (dir / "studio").string() + "::" + (dir / "distro").string();
  auto result = loadSettings(envOf({{"XDG_CONFIG_HOME", (dir / "user").string()},
                                    {"XDG_CONFIG_DIRS", dirs},
                                    {"PAIRORA_GRAPH_URL", "https://env.example"}}));
  ASSERT_TRUE(result.settings) << result.error;
  EXPECT_EQ(result.settings->parse_url, "https://mine.example");
  EXPECT_EQ(result.settings->parse_app_id, kAppId) << "the first machine folder wins";
  EXPECT_EQ(result.settings->parse_rest_key, kRestKey);
  EXPECT_EQ(result.settings->support_email, "help@studio.example") << "empty is not set";
  EXPECT_EQ(result.settings->graph_url, "https://env.example");
  ASSERT_EQ(result.warnings.size(), 1u) << "only the user's own file should be private";
  EXPECT_NE(result.warnings[0].find((dir / "user").string()), std::string::npos);

  EXPECT_EQ(settingsFiles(envOf({{"HOME", "/h"}})).back().path, "/etc/xdg/pairora/settings.conf");
  const auto named =
      settingsFiles(envOf({{"PAIRORA_SETTINGS", "/a.conf"}, {"XDG_CONFIG_DIRS", dirs}}));
  ASSERT_EQ(named.size(), 1u);
  EXPECT_EQ(named[0].path, "/a.conf");

  // A broken file of the machine's is refused like the user's own, by its name.
  write("broken", "parse_url = nowhere\n");
  result = loadSettings(envOf({{"XDG_CONFIG_HOME", (dir / "user").string()},
                               {"XDG_CONFIG_DIRS", (dir / "broken").string()}}));
  EXPECT_FALSE(result.settings);
  EXPECT_EQ(result.error, (dir / "broken" / "pairora" / "settings.conf").string() +
                              ":1: parse_url must be an http:// or https:// address");
  std::filesystem::remove_all(dir);
}

TEST(SettingsTest, FileLocation) {
  EXPECT_EQ(settingsFilePath(envOf({{"PAIRORA_SETTINGS", "/a/b.conf"}, {"XDG_CONFIG_HOME", "/x"}})),
            "/a/b.conf");
  EXPECT_EQ(settingsFilePath(envOf({{"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}})),
            "/x/pairora/settings.conf");
  EXPECT_EQ(settingsFilePath(envOf({{"HOME", "/h"}})), "/h/.config/pairora/settings.conf");
}

TEST(SettingsTest, TheSocialNetworkKeysAreOptionalAndChecked) {
  auto result = parseSettingsText(
      "facebook_url = https://www.facebook.com\nsocial_network_file = /home/me/dev network.json",
      "s.conf");
  ASSERT_TRUE(result.settings) << result.error;
  EXPECT_EQ(result.settings->facebook_url, "https://www.facebook.com");
  EXPECT_EQ(result.settings->social_network_file, "/home/me/dev network.json");
  EXPECT_EQ(result.settings->missingKeys().size(), 6u) << "never reported missing themselves";
  EXPECT_TRUE(Settings::optional("social_network_file"));
  EXPECT_FALSE(Settings::optional("parse_url"));

  result = parseSettingsText("facebook_url = www.facebook.com", "s.conf");
  EXPECT_FALSE(result.settings);
  EXPECT_EQ(result.error.rfind("s.conf:1: facebook_url must be an http", 0), 0u) << result.error;
  result = parseSettingsText(std::string("social_network_file = a\x01z"), "s.conf");
  EXPECT_FALSE(result.settings);
}

}  // namespace
}  // namespace pairora
