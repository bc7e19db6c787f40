// Every page and window at the screen shapes the game must fit, from 4:3 to 21:9: the real
// executable under the driver at each size, each page opened (and the game paused), each
// window the game can open by name shown over the lobby; the tree must hold no control, gauge,
// text or window part outside the screen. A screenshot of each is kept under shots/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/DriverSession.h"
#include "tests/screen/Scenes.h"

namespace screen {
namespace {

using nlohmann::json;
using pairora::test::DriverSession;

// A tolerance of one design unit for the truncation of positions to whole pixels.
constexpr double kTolerance = 1.0;

struct Screen {
  int width, height;
  std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

const std::vector<Screen> kScreens = {{1280, 720}, {1024, 768}, {2400, 1080}, {2560, 1080}};

struct Box {
  double x = 0, y = 0, w = 0, h = 0;
  static Box of(const json& j) {
    return {j.value("x", 0.0), j.value("y", 0.0), j.value("w", 0.0), j.value("h", 0.0)};
  }
  bool empty() const { return w <= 0 || h <= 0; }
  Box intersection(const Box& o) const {
    const double l = std::max(x, o.x), t = std::max(y, o.y);
    const double r = std::min(x + w, o.x + o.w), b = std::min(y + h, o.y + o.h);
    return {l, t, std::max(0.0, r - l), std::max(0.0, b - t)};
  }
};

struct Node {
  int id = 0, parent = 0;
  std::string type, name, text;
  Box bounds;
  std::optional<Box> textBounds;  // text fields: where the lines are drawn
  std::optional<Box> clip;        // sprites that clip their children
  double alpha = 0;
  bool visible = false;
};

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class Tree {
 public:
  explicit Tree(const json& answer) {
    for (const auto& n : answer.value("nodes", json::array())) {
      Node node;
      node.id = n.value("id", 0);
      node.parent = n["parent"].is_number() ? n["parent"].get<int>() : 0;
      node.type = n.value("type", "");
      node.name = n.value("name", "");
      node.text = n.value("text", "");
      node.bounds = Box::of(n);
      if (n.contains("textBounds")) node.textBounds = Box::of(n["textBounds"]);
      if (n.contains("clip")) node.clip = Box::of(n["clip"]);
      node.alpha = n.value("alpha", 0.0);
      node.visible = n.value("visible", false);
      nodes_[node.id] = node;
      order_.push_back(node.id);
    }
  }
  const Node* stage() const { return order_.empty() ? nullptr : &nodes_.at(order_.front()); }
  const Node* named(const std::string& name) const {
    for (int id : order_)
      if (nodes_.at(id).name == name && nodes_.at(id).visible) return &nodes_.at(id);
    return nullptr;
  }

  // What a player needs to see: buttons, gauges, symbols (cards, items, list entries), texts,
  // a page's own pictures (titles, signs), and every part of a window but its backdrop. Skies,
  // veils and backdrops may overflow.
  bool isControl(const Node& n) const {
    if (n.type == "Button" || endsWith(n.type, "Gage") || endsWith(n.type, "Symbol")) return true;
    if (n.type == "TextField") return !n.text.empty();
    // (A button's soft shadow may reach past the edge.)
    if (const Node* p = parentOf(n); n.type == "Image" && p && endsWith(p->type, "Page"))
      return n.name.find("shadow") == std::string::npos;
    if (endsWith(n.type, "Window") || n.name == "black") return false;
    for (const Node* a = parentOf(n); a; a = parentOf(*a)) {
      if (a->name == "black") return false;
      if (endsWith(a->type, "Window")) return true;
    }
    return false;
  }

  // What is drawn of a node: a text field's lines (its box may be wider), inside every clip
  // of its ancestors (a list scrolled partly out of its window is cut there).
  Box drawn(const Node& n) const {
    Box box = n.textBounds ? *n.textBounds : n.bounds;
    for (const Node* a = parentOf(n); a; a = parentOf(*a))
      if (a->clip) box = box.intersection(*a->clip);
    return box;
  }

  // Controls seen on the screen that stick out of it, one line each.
  std::vector<std::string> offScreen() const {
    std::vector<std::string> out;
    const Node* s = stage();
    if (!s) return {"no stage in the tree"};
    const Box screen = s->bounds;
    for (int id : order_) {
      const Node& n = nodes_.at(id);
      if (!n.visible || n.alpha < 0.01 || !isControl(n)) continue;
      const Box b = drawn(n);
      if (b.empty()) continue;
      if (b.x >= -kTolerance && b.y >= -kTolerance && b.x + b.w <= screen.w + kTolerance &&
          b.y + b.h <= screen.h + kTolerance)
        continue;
      std::ostringstream line;
      line << n.type << " \"" << (n.name.empty() ? n.text : n.name) << "\" at " << b.x << "," << b.y
           << " size " << b.w << "x" << b.h << " (in " << pathOf(n) << ")";
      out.push_back(line.str());
    }
    return out;
  }

 private:
  const Node* parentOf(const Node& n) const {
    auto it = nodes_.find(n.parent);
    return n.parent == 0 || it == nodes_.end() ? nullptr : &it->second;
  }
  std::string pathOf(const Node& n) const {
    std::string path;
    for (const Node* a = parentOf(n); a; a = parentOf(*a))
      path = (a->name.empty() ? a->type : a->name) + (path.empty() ? "" : "/" + path);
    return path;
  }

  std::map<int, Node> nodes_;
  std::vector<int> order_;
};

class OnScreenTest : public ::testing::TestWithParam<Screen> {
 protected:
  // Looks at the screen as it is: fails on what sticks out, keeps a screenshot.
  void look(DriverSession& driver, const std::string& scene) {
    const Screen screen = GetParam();
    const json tree = driver.send({{"cmd", "tree"}});
    ASSERT_TRUE(tree.value("ok", false)) << scene << ": " << tree.dump().substr(0, 200);
    const Tree parsed(tree);
    ASSERT_TRUE(parsed.stage());
    EXPECT_NEAR(parsed.stage()->bounds.h, 1280.0 * screen.height / screen.width, 1.0);
    for (const std::string& line : parsed.offScreen())
      ADD_FAILURE() << screen.name() << " " << scene << ": off screen: " << line;
    const std::filesystem::path dir = std::filesystem::path(PAIRORA_SHOTS_DIR) / screen.name();
    std::filesystem::create_directories(dir);
    const json shot = driver.send({{"cmd", "shot"}, {"path", (dir / (scene + ".png")).string()}});
    EXPECT_TRUE(shot.value("ok", false)) << shot.dump();
  }
};

TEST_P(OnScreenTest, EveryPageAndWindowKeepsItsControlsOnScreen) {
  const Screen screen = GetParam();
  const std::vector<Scene> all = scenes();
  ASSERT_GT(all.size(), 5u) << "the executable names no windows";
  for (const Scene& scene : all) {
    SCOPED_TRACE(screen.name() + " " + scene.name);
    std::vector<std::string> args = {PAIRORA_BINARY, "--driver",   "--seed", "1",
                                     "--size",       screen.name()};
    args.insert(args.end(), scene.args.begin(), scene.args.end());
    DriverSession driver(args);
    ASSERT_TRUE(driver.running());
    const json advanced = driver.send({{"cmd", "advance"}, {"seconds", scene.seconds}});
    ASSERT_TRUE(advanced.value("ok", false)) << advanced.dump();
    look(driver, scene.name);
    if (scene.tapped.empty()) continue;
    const Tree before(driver.send({{"cmd", "tree"}}));
    const Node* target = before.named(scene.tapped);
    ASSERT_TRUE(target) << "no " << scene.tapped;
    driver.tap(target->bounds.x + target->bounds.w / 2, target->bounds.y + target->bounds.h / 2);
    driver.advance(0.5);
    look(driver, scene.afterTap);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, OnScreenTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& param) {
                           return param.param.name();
                         });

}  // namespace
}  // namespace screen
