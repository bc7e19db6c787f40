// The game's folders include one another one way only: no folder reaches itself through the
// folders it includes. A failure lists each cycle with the includes that close it.
#include <gtest/gtest.h>

#include <sstream>

#include "FolderGraph.h"

namespace pairora::folders {
namespace {

FolderGraph graphOf(const std::vector<std::pair<std::string, std::string>>& edges) {
  FolderGraph graph;
  for (const auto& [from, to] : edges) graph.add(from, to, {from + "/A.cpp", 1, to + "/B.h"});
  return graph;
}

TEST(FolderGraph, FindsEachGroupOfFoldersThatReachOneAnother) {
  using Edges = std::vector<std::pair<std::string, std::string>>;
  using Groups = std::vector<std::vector<std::string>>;
  struct Case {
    const char* name;
    Edges edges;
    Groups cycles;
  };
  const Case cases[] = {
      {"one way", {{"ui", "log"}, {"log", "core"}, {"ui", "core"}}, {}},
      {"two folders", {{"ui", "manager"}, {"manager", "ui"}}, {{"manager", "ui"}}},
      {"a long way round",
       {{"helper", "manager"},
        {"manager", "log"},
        {"log", "kakao"},
        {"kakao", "helper"},
        {"kakao", "core"}},
       {{"helper", "kakao", "log", "manager"}}},
      {"two separate cycles",
       {{"a", "b"}, {"b", "a"}, {"b", "c"}, {"c", "d"}, {"d", "c"}},
       {{"a", "b"}, {"c", "d"}}},
      {"a folder including itself", {{"log", "log"}}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(cycles(graphOf(c.edges)), c.cycles) << c.name;
}

TEST(FolderGraph, LayeringPutsEveryFolderAfterWhatItIncludes) {
  const FolderGraph graph = graphOf({{"ui", "log"}, {"manager", "ui"}, {"log", "core"}});
  EXPECT_EQ(layering(graph), (std::vector<std::string>{"core", "log", "ui", "manager"}));
}

TEST(FolderGraph, DescribeNamesTheIncludesThatCloseACycle) {
  const FolderGraph graph = graphOf({{"ui", "manager"}, {"manager", "ui"}, {"ui", "core"}});
  const std::string text = describe(graph, {"manager", "ui"});
  EXPECT_NE(text.find("ui/A.cpp:1 includes manager/B.h"), std::string::npos) << text;
  EXPECT_EQ(text.find("core"), std::string::npos) << "an edge out of the cycle is left out";
}

TEST(FolderDirection, TheGameFoldersIncludeOneWay) {
  const FolderGraph graph = scanFolders(PAIRORA_SOURCE_DIR, "game");
  // A wrong source folder would find nothing and pass.
  ASSERT_GT(graph.files, 100u);
  ASSERT_GT(graph.edges.size(), 10u);
  std::ostringstream failures;
  for (const auto& group : cycles(graph)) {
    failures << "these folders include one another:\n" << describe(graph, group);
  }
  EXPECT_TRUE(failures.str().empty()) << failures.str();
}

}  // namespace
}  // namespace pairora::folders
