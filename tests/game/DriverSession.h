#pragma once
// The executable under the driver protocol, as a QA script drives it: one JSON line in, one out;
// the display tree read into nodes; taps on nodes; screenshots; and a kill, for a run that ends
// without warning.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tests/game/DriverAnswers.h"

namespace pairora::test {

struct DriverNode {
  int id = 0;
  int parent = 0;
  std::string type, name, texture, text;
  double x = 0, y = 0, w = 0, h = 0;
  bool visible = false, touchable = false, enabled = true;
  double cx() const { return x + w / 2; }
  double cy() const { return y + h / 2; }
};

struct DriverTree {
  std::map<int, DriverNode> nodes;
  std::map<int, std::vector<int>> children;

  explicit DriverTree(const nlohmann::json& answer) {
    if (!answer.contains("nodes")) return;
    for (const auto& n : answer.at("nodes")) {
      DriverNode node;
      node.id = n.value("id", 0);
      node.parent = n["parent"].is_number() ? n["parent"].get<int>() : 0;
      node.type = n.value("type", "");
      node.name = n.value("name", "");
      node.texture = n.value("texture", "");
      node.text = n.value("text", "");
      node.x = n.value("x", 0.0);
      node.y = n.value("y", 0.0);
      node.w = n.value("w", 0.0);
      node.h = n.value("h", 0.0);
      node.visible = n.value("visible", false);
      node.touchable = n.value("touchable", false);
      node.enabled = n.value("enabled", true);
      children[node.parent].push_back(node.id);
      nodes[node.id] = node;
    }
  }
  // The last node of that name (drawn on top), visible ones first.
  std::optional<DriverNode> named(const std::string& name) const {
    std::optional<DriverNode> found;
    for (const auto& [id, n] : nodes)
      if (n.name == name && (!found || n.visible || !found->visible)) found = n;
    return found;
  }
  std::optional<DriverNode> ofType(const std::string& type) const {
    for (const auto& [id, n] : nodes)
      if (n.type == type) return n;
    return std::nullopt;
  }
  // A picture's name without the language of its copy ("ok_btn@ko" is "ok_btn", "x@ko.png"
  // "x.png"): a picture with words is the same picture in every language.
  static std::string pictureOf(const std::string& texture) {
    const std::string png = ".png";
    const bool hasPng = texture.size() > png.size() &&
                        texture.compare(texture.size() - png.size(), png.size(), png) == 0;
    const std::string stem = hasPng ? texture.substr(0, texture.size() - png.size()) : texture;
    const auto at = stem.rfind('@');
    if (at == std::string::npos || at == 0) return texture;
    return stem.substr(0, at) + (hasPng ? png : "");
  }
  // Visible nodes showing the picture, in whatever language.
  int count(const std::string& texture) const {
    int c = 0;
    for (const auto& [id, n] : nodes) c += (n.visible && pictureOf(n.texture) == texture) ? 1 : 0;
    return c;
  }
  // The text of the named text field below a node of the type (a window's value).
  std::string textIn(const std::string& type, const std::string& name) const {
    for (const auto& [id, n] : nodes) {
      if (n.name != name || n.type != "TextField") continue;
      for (int up = n.parent; up != 0; up = nodes.count(up) ? nodes.at(up).parent : 0)
        if (nodes.count(up) && nodes.at(up).type == type) return n.text;
    }
    return "";
  }
  // The card kind a card symbol shows: the number in its face frames' name "card_N_mc....".
  int kindOf(const DriverNode& card) const {
    auto it = children.find(card.id);
    if (it == children.end()) return 0;
    for (int child : it->second) {
      const std::string& t = nodes.at(child).texture;
      if (t.rfind("card_", 0) == 0) return std::stoi(t.substr(5));
    }
    return 0;
  }
  // Cards that take touches, by kind.
  std::map<int, std::vector<DriverNode>> liveCardsByKind() const {
    std::map<int, std::vector<DriverNode>> out;
    for (const auto& [id, n] : nodes)
      if (n.type == "CardSymbol" && n.visible && n.touchable) out[kindOf(n)].push_back(n);
    return out;
  }
  // The texts of the text fields below a named node.
  std::vector<std::string> textsUnder(const std::string& name) const {
    std::vector<std::string> out;
    auto n = named(name);
    if (!n) return out;
    std::vector<int> todo{n->id};
    while (!todo.empty()) {
      const int id = todo.back();
      todo.pop_back();
      if (nodes.at(id).type == "TextField") out.push_back(nodes.at(id).text);
      if (auto it = children.find(id); it != children.end())
        todo.insert(todo.end(), it->second.begin(), it->second.end());
    }
    return out;
  }
};

class DriverSession {
 public:
  // Runs the executable with `args` and the environment with `env` added.
  explicit DriverSession(const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env = {}) {
    int in[2], out[2];
    // Close-on-exec: a session started later must not hold this one's pipes open (its input would
    // never end). The child's own ends lose the flag in dup2.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      bool replaced = false;
      for (const auto& [k, v] : env) replaced = replaced || entry.rfind(k + "=", 0) == 0;
      if (!replaced) envText.push_back(entry);
    }
    for (const auto& [k, v] : env) envText.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argText = args;
    std::vector<char*> argv;
    for (auto& a : argText) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
      ::close(in[1]);
      ::close(out[0]);
      pid_ = -1;
      return;
    }
    to_ = ::fdopen(in[1], "w");
    from_ = ::fdopen(out[0], "r");
  }
  DriverSession(const DriverSession&) = delete;
  DriverSession& operator=(const DriverSession&) = delete;
  ~DriverSession() {
    if (to_) std::fclose(to_);
    if (from_) std::fclose(from_);
    wait();
  }
  bool running() const { return pid_ > 0 && to_ && from_; }
  pid_t pid() const { return pid_; }

  nlohmann::json send(const nlohmann::json& command) {
    if (!running()) return nlohmann::json::object();
    const std::string line = command.dump() + "\n";
    std::fputs(line.c_str(), to_);
    std::fflush(to_);
    std::string answer;
    for (int c = std::fgetc(from_); c != EOF && c != '\n'; c = std::fgetc(from_))
      answer.push_back(static_cast<char>(c));
    nlohmann::json parsed = nlohmann::json::parse(answer, nullptr, false);
    expectNotFailedInside(parsed, line);
    return parsed;
  }
  void advance(double seconds) {
    const auto a = send({{"cmd", "advance"}, {"seconds", seconds}});
    EXPECT_TRUE(a.value("ok", false)) << a.dump();
  }
  DriverTree tree() { return DriverTree(send({{"cmd", "tree"}})); }
  void tap(double x, double y) {
    const auto a = send({{"cmd", "tap"}, {"x", x}, {"y", y}});
    EXPECT_TRUE(a.value("ok", false)) << a.dump();
  }
  void tap(const DriverNode& n) { tap(n.cx(), n.cy()); }
  nlohmann::json key(int code) { return send({{"cmd", "key"}, {"code", code}}); }
  nlohmann::json trace() { return send({{"cmd", "trace"}}); }
  std::string shot(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    const auto a = send({{"cmd", "shot"}, {"path", path.string()}});
    EXPECT_TRUE(a.value("ok", false)) << a.dump();
    return path.string();
  }
  // Advances in steps until `done` holds of the tree (or the time runs out).
  template <class Done>
  bool advanceUntil(Done done, double seconds, double stepSeconds = 0.1) {
    for (double t = 0; t < seconds; t += stepSeconds) {
      if (done(tree())) return true;
      advance(stepSeconds);
    }
    return done(tree());
  }
  // Ends the run at once, as a crash or a killed application would: nothing is flushed.
  void kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    wait();
  }
  void quit() {
    send({{"cmd", "quit"}});
    wait();
  }

 private:
  void wait() {
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

}  // namespace pairora::test
