#include "FolderGraph.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>

namespace pairora::folders {

namespace fs = std::filesystem;

void FolderGraph::add(const std::string& from, const std::string& to, IncludeSite site) {
  edges[from];  // every folder with a file is a node, even one that includes nothing
  edges[to];
  if (from != to) edges[from][to].push_back(std::move(site));
}

FolderGraph scanFolders(const fs::path& repo, const std::string& top) {
  FolderGraph graph;
  // Only the quoted include at the start of a line: a commented-out one does not count.
  const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<fs::path> paths;
  for (const auto& entry : fs::recursive_directory_iterator(repo / top)) {
    const auto ext = entry.path().extension();
    if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    ++graph.files;
    const std::string file = path.lexically_relative(repo).generic_string();
    const std::string folder = fs::path(file).parent_path().generic_string();
    graph.edges[folder];
    std::ifstream in(path);
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
      ++line;
      std::smatch m;
      if (!std::regex_search(text, m, include)) continue;
      const std::string header = m[1];
      if (header.rfind(top + "/", 0) != 0) continue;
      graph.add(folder, fs::path(header).parent_path().generic_string(), {file, line, header});
    }
  }
  return graph;
}

std::vector<std::vector<std::string>> cycles(const FolderGraph& graph) {
  // Tarjan's strongly connected components.
  std::map<std::string, int> index, low;
  std::set<std::string> onStack;
  std::vector<std::string> stack;
  std::vector<std::vector<std::string>> groups;
  int next = 0;
  std::function<void(const std::string&)> visit = [&](const std::string& v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    onStack.insert(v);
    if (auto it = graph.edges.find(v); it != graph.edges.end()) {
      for (const auto& [w, sites] : it->second) {
        if (!index.count(w)) {
          visit(w);
          low[v] = std::min(low[v], low[w]);
        } else if (onStack.count(w)) {
          low[v] = std::min(low[v], index[w]);
        }
      }
    }
    if (low[v] != index[v]) return;
    std::vector<std::string> group;
    std::string w;
    do {
      w = stack.back();
      stack.pop_back();
      onStack.erase(w);
      group.push_back(w);
    } while (w != v);
    if (group.size() > 1) {
      std::sort(group.begin(), group.end());
      groups.push_back(std::move(group));
    }
  };
  for (const auto& [v, targets] : graph.edges)
    if (!index.count(v)) visit(v);
  std::sort(groups.begin(), groups.end());
  return groups;
}

std::vector<std::string> layering(const FolderGraph& graph) {
  std::vector<std::string> order;
  std::set<std::string> seen;
  std::function<void(const std::string&)> visit = [&](const std::string& v) {
    if (!seen.insert(v).second) return;
    if (auto it = graph.edges.find(v); it != graph.edges.end())
      for (const auto& [w, sites] : it->second) visit(w);
    order.push_back(v);
  };
  for (const auto& [v, targets] : graph.edges) visit(v);
  return order;
}

std::string describe(const FolderGraph& graph, const std::vector<std::string>& group) {
  const std::set<std::string> members(group.begin(), group.end());
  std::ostringstream out;
  for (const std::string& from : group) {
    const auto it = graph.edges.find(from);
    if (it == graph.edges.end()) continue;
    for (const auto& [to, sites] : it->second) {
      if (!members.count(to)) continue;
      out << "  " << from << " -> " << to << "\n";
      for (const IncludeSite& site : sites)
        out << "      " << site.file << ":" << site.line << " includes " << site.header << "\n";
    }
  }
  return out.str();
}

}  // namespace pairora::folders
