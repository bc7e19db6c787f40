// The man page lists everything the game answers to: every option and key binding of --help,
// every settings key with its environment variable, every other variable the sources read, and
// the files; the README's command-line table lists every option too.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/conf/Settings.h"

namespace pairora {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
  std::stringstream text;
  text << std::ifstream(file).rdbuf();
  return text.str();
}

std::string helpText() {
  const std::string command = "SDL_VIDEODRIVER=no_such_driver '" PAIRORA_EXECUTABLE "' --help";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string text;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) text += buffer;
  return text;
}

// The man page as a reader sees its words: roff's escaped hyphens and font changes undone.
std::string manPage() {
  std::string text = readAll(fs::path(PAIRORA_SOURCE_DIR) / "packaging" / "pairora.6.in");
  text = std::regex_replace(text, std::regex(R"(\\-)"), "-");
  return std::regex_replace(text, std::regex(R"(\\f[BIRP])"), "");
}

// The options --help lists ("  --name ...", and -h).
std::vector<std::string> helpOptions(const std::string& help) {
  std::vector<std::string> options{"-h"};
  const std::regex option(R"(^  (--[a-z-]+))");
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, option)) options.push_back(m[1]);
  }
  return options;
}

// The keys of --help's "Keys:" lines ("  F11, Alt+Enter     what they do").
std::vector<std::string> helpKeys(const std::string& help) {
  std::vector<std::string> keys;
  std::istringstream lines(help);
  bool inKeys = false;
  for (std::string line; std::getline(lines, line);) {
    if (line == "Keys:") {
      inKeys = true;
    } else if (inKeys && line.empty()) {
      break;
    } else if (inKeys) {
      const std::string names = line.substr(2, line.find("  ", 2) - 2);
      std::size_t start = 0;
      while (start < names.size()) {
        const std::size_t comma = names.find(", ", start);
        keys.push_back(names.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 2;
      }
    }
  }
  return keys;
}

// Every "PAIRORA_..." or "XDG_..." text literal of the game and the engine: the variables they
// read.
std::set<std::string> variablesInSources() {
  std::set<std::string> names;
  const std::regex literal(R"re("((PAIRORA|XDG)_[A-Z_]+)")re");
  for (const char* folder : {"game", "engine"}) {
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(PAIRORA_SOURCE_DIR) / folder)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string text = readAll(entry.path());
      for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
        names.insert((*it)[1]);
    }
  }
  return names;
}

std::string variableOf(const std::string& key) {
  std::string name = "PAIRORA_";
  for (char c : key) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

TEST(ManPageTest, ListsEveryOptionKeyBindingSettingVariableAndFile) {
  const std::string help = helpText();
  ASSERT_EQ(help.rfind("Usage: pairora", 0), 0u) << help;
  const std::string man = manPage();
  const std::string readme = readAll(fs::path(PAIRORA_SOURCE_DIR) / "README.md");

  const auto options = helpOptions(help);
  EXPECT_GE(options.size(), 12u) << help;
  for (const auto& option : options) {
    EXPECT_NE(man.find(option), std::string::npos) << "the man page lacks " << option;
    EXPECT_NE(readme.find("`" + option), std::string::npos) << "the README lacks " << option;
  }
  const auto keys = helpKeys(help);
  EXPECT_EQ(keys, (std::vector<std::string>{"F11", "Alt+Enter", "Escape", "Backspace"})) << help;
  for (const auto& key : keys) EXPECT_NE(man.find(key), std::string::npos) << key;

  std::set<std::string> variables = variablesInSources();
  EXPECT_TRUE(variables.count("PAIRORA_SETTINGS") == 1 && variables.count("XDG_CONFIG_DIRS") == 1)
      << "the scan of the sources found too little";
  for (const char* key : Settings::keys()) {
    EXPECT_NE(man.find(key), std::string::npos) << "setting " << key;
    variables.insert(variableOf(key));
  }
  for (const auto& variable : variables)
    EXPECT_NE(man.find(variable), std::string::npos) << "the man page lacks " << variable;

  for (const char* file :
       {"$XDG_CONFIG_HOME/pairora/settings.conf", "/etc/xdg/pairora/settings.conf", "store.json",
        "facebook_session.json"}) {
    EXPECT_NE(man.find(file), std::string::npos) << file;
  }
}

}  // namespace
}  // namespace pairora
