// A whole game played through the headless driver, as a script would: the executable opened
// on the game page with a fixed seed, pairs found by reading the display tree (each card's face
// frames name its kind), tapped at their places, until time-over; screenshots at the ready
// phase, mid-game, during a fever and at time-over.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The executable under the driver protocol: one JSON line in, one out.
class DriverProcess {
 public:
  explicit DriverProcess(const std::vector<std::string>& args) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): posix_spawn's argv is not const
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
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
  ~DriverProcess() {
    if (to_) std::fclose(to_);
    if (from_) std::fclose(from_);
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
  }
  bool running() const { return pid_ > 0 && to_ && from_; }

  json send(const json& command) {
    const std::string line = command.dump() + "\n";
    std::fputs(line.c_str(), to_);
    std::fflush(to_);
    std::string answer;
    for (int c = std::fgetc(from_); c != EOF && c != '\n'; c = std::fgetc(from_))
      answer.push_back(static_cast<char>(c));
    return json::parse(answer, nullptr, false);
  }

 private:
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

struct Node {
  int id = 0;
  int parent = 0;
  std::string type, name, texture, text;
  double x = 0, y = 0, w = 0, h = 0;
  bool visible = false, touchable = false;
};

struct Tree {
  std::map<int, Node> nodes;
  std::map<int, std::vector<int>> children;

  explicit Tree(const json& answer) {
    for (const auto& n : answer.at("nodes")) {
      Node node;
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
      children[node.parent].push_back(node.id);
      nodes[node.id] = node;
    }
  }
  std::optional<Node> named(const std::string& name) const {
    for (const auto& [id, n] : nodes)
      if (n.name == name) return n;
    return std::nullopt;
  }
  int count(const std::string& texture) const {
    int c = 0;
    for (const auto& [id, n] : nodes) c += (n.visible && n.texture == texture) ? 1 : 0;
    return c;
  }
  // The card kind a card symbol shows: the number in its face frames' name "card_N_mc....".
  int kindOf(const Node& card) const {
    auto it = children.find(card.id);
    if (it == children.end()) return 0;
    for (int child : it->second) {
      const std::string& t = nodes.at(child).texture;
      if (t.rfind("card_", 0) == 0) return std::stoi(t.substr(5));
    }
    return 0;
  }
  // Cards that take touches, by kind.
  std::map<int, std::vector<Node>> liveCardsByKind() const {
    std::map<int, std::vector<Node>> out;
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

class DriverGameTest : public ::testing::Test {
 protected:
  std::string shot(DriverProcess& driver, const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(PAIRORA_SHOTS_DIR);
    std::filesystem::create_directories(dir);
    std::string path = (dir / (name + ".png")).string();
    const json answer = driver.send({{"cmd", "shot"}, {"path", path}});
    EXPECT_TRUE(answer.value("ok", false)) << answer.dump();
    return path;
  }
};

TEST_F(DriverGameTest, AWholeGamePlayedByReadingTheTree) {
  ::setenv("PAIRORA_DATA_DIR", PAIRORA_SHOTS_DIR "/data", 1);
  DriverProcess driver({PAIRORA_BINARY, "--driver", "--open", "game", "--seed", "20240501"});
  ASSERT_TRUE(driver.running());
  auto advance = [&](double seconds) {
    const json a = driver.send({{"cmd", "advance"}, {"seconds", seconds}});
    ASSERT_TRUE(a.value("ok", false)) << a.dump();
  };
  auto tree = [&] { return Tree(driver.send({{"cmd", "tree"}})); };
  auto tap = [&](const Node& n) {
    const json a = driver.send({{"cmd", "tap"}, {"x", n.x + n.w / 2}, {"y", n.y + n.h / 2}});
    ASSERT_TRUE(a.value("ok", false)) << a.dump();
  };

  // The game page opens after the start-up delay.
  bool opened = false;
  for (int i = 0; i < 60 && !opened; ++i) {
    advance(0.1);
    const json trace = driver.send({{"cmd", "trace"}});
    for (const auto& e : trace["events"])
      if (e.value("kind", "") == "page" && e.value("name", "") == "GamePage") opened = true;
  }
  ASSERT_TRUE(opened);

  // The ready phase: "ready" shows 3.03 s after opening, "go" 4.03 s.
  advance(3.2);
  Tree ready = tree();
  EXPECT_EQ(ready.count("gameReady"), 1);
  ASSERT_TRUE(ready.named("board"));
  EXPECT_FALSE(ready.named("board")->touchable);
  const std::string readyShot = shot(driver, "ready");
  advance(1.0);
  EXPECT_TRUE(tree().named("board")->touchable);

  // Play: match every pair the tree shows, quickly enough to chain combos into fevers.
  int matches = 0, fevers = 0;
  bool midShot = false, feverShot = false, over = false;
  bool inFever = false;
  for (int round = 0; round < 400 && !over; ++round) {
    Tree now = tree();
    if (auto t = now.named("timeOver"); t && t->visible) {
      over = true;
      break;
    }
    const auto feverBg = now.named("feverBackground");
    const bool feverNow =
        now.named("effectLayer") && (now.count("bigStar") > 0 || (feverBg && feverBg->visible));
    if (feverNow && !inFever) ++fevers;
    inFever = feverNow;
    if (feverNow && !feverShot && now.count("bigStar") > 0) {
      shot(driver, "fever");
      feverShot = true;
    }
    if (!midShot && matches >= 12) {
      shot(driver, "midgame");
      midShot = true;
    }
    bool tapped = false;
    for (const auto& [kind, cards] : now.liveCardsByKind()) {
      if (kind == 0 || cards.size() < 2) continue;
      tap(cards[0]);
      tap(cards[1]);
      ++matches;
      tapped = true;
      break;
    }
    advance(tapped ? 0.2 : 0.1);
  }
  // Whatever is left of the clock runs out.
  for (int i = 0; i < 400 && !over; ++i) {
    advance(0.1);
    auto t = tree().named("timeOver");
    over = t && t->visible;
  }
  ASSERT_TRUE(over);
  Tree end = tree();
  EXPECT_FALSE(end.named("board")->touchable);
  const std::string overShot = shot(driver, "timeover");

  // The score gauge shows what was won ("SCORE" over the value with thousands grouped).
  const auto texts = end.textsUnder("scoreGage");
  ASSERT_EQ(texts.size(), 2u);
  const std::string value = texts[0] == "SCORE" ? texts[1] : texts[0];
  EXPECT_NE(value, "0");
  EXPECT_GE(matches, 20);
  EXPECT_GE(fevers, 1);
  EXPECT_TRUE(midShot);
  EXPECT_TRUE(feverShot);
  for (const auto& p : {readyShot, overShot}) EXPECT_TRUE(std::filesystem::exists(p)) << p;
  driver.send({{"cmd", "quit"}});
}

}  // namespace
