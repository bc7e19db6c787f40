#pragma once
// The pages and windows a look at every screen goes through: each page opened by the command line
// (and one tap further where a page has a second state), and every window the game opens by name
// (--window, as its --help lists them) over the lobby.
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace screen {

struct Scene {
  std::string name;
  std::vector<std::string> args;  // after --driver and --size
  double seconds;                 // run before the look (the first page opens after 2 s)
  std::string tapped;             // a node tapped by name before a second look, or empty
  std::string afterTap;           // the second look's name
};

// The windows the executable opens by name: its --help lists them after "--window NAME".
inline std::vector<std::string> windowNames() {
  std::vector<std::string> names;
  FILE* help = ::popen((std::string(PAIRORA_BINARY) + " --help").c_str(), "r");
  if (!help) return names;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, help)) > 0;) text.append(buffer, n);
  ::pclose(help);
  const std::size_t option = text.find("--window");
  const std::size_t colon = text.find(": ", option);
  if (option == std::string::npos || colon == std::string::npos) return names;
  std::istringstream list(text.substr(colon + 2, text.find('\n', colon) - colon - 2));
  for (std::string name; std::getline(list, name, ',');) {
    name.erase(0, name.find_first_not_of(' '));
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

inline std::vector<Scene> scenes() {
  std::vector<Scene> list = {
      {"title", {"--open", "title"}, 4, "", ""},
      // The lobby in its two modes: the panel stack, then the prepare panel its ready button shows.
      {"ready", {"--open", "ready"}, 4, "readyBtn_new.png", "ready-prepare"},
      // The "ready" sign shows 3.03 s after the game page opens; cards are dealt from "go".
      {"game-ready", {"--open", "game"}, 5.3, "", ""},
      {"game", {"--open", "game"}, 7, "pauseButton", "game-paused"},
      {"bonus", {"--open", "bonus"}, 4, "", ""},
  };
  for (const std::string& window : windowNames())
    list.push_back({"window-" + window, {"--open", "ready", "--window", window}, 4, "", ""});
  return list;
}

}  // namespace screen
