#pragma once
// The include graph between the folders of a source tree: folder A points to folder B when a
// file in A includes a header of B by its path from the repository root ("game/log/Log.h").
// A folder is one directory; a nested directory (manager/media) is a folder of its own.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pairora::folders {

// One #include that makes an edge: the including file (from the repository root), its line and
// the header named.
struct IncludeSite {
  std::string file;
  int line = 0;
  std::string header;
};

struct FolderGraph {
  // edges[from][to]: every include of a header of `to` from a file of `from`.
  std::map<std::string, std::map<std::string, std::vector<IncludeSite>>> edges;
  std::size_t files = 0;  // .h and .cpp files read

  void add(const std::string& from, const std::string& to, IncludeSite site);
};

// Reads every .h and .cpp below repo/top and records its quoted includes of headers below top.
FolderGraph scanFolders(const std::filesystem::path& repo, const std::string& top);

// The groups of folders that reach one another (strongly connected components of more than one
// folder), each sorted, in sorted order. Empty when the folders point one way.
std::vector<std::vector<std::string>> cycles(const FolderGraph& graph);

// The folders in an order in which every folder comes after each folder it includes (the
// lowest first); only meaningful without cycles.
std::vector<std::string> layering(const FolderGraph& graph);

// The edges inside a group, one line each with the include sites that make it.
std::string describe(const FolderGraph& graph, const std::vector<std::string>& group);

}  // namespace pairora::folders
