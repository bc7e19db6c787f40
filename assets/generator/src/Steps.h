#pragma once
// The generator's steps; each writes its part of the package and reports problems.
#include <set>
#include <string>
#include <vector>

namespace gen {

class Catalog;
class Package;

struct Options {
  std::string out, catalog, sheets;
  std::set<std::string> only;
  bool wants(const std::string& what) const { return only.empty() || only.count(what) > 0; }
};

void runAtlases(Package& pkg, const Catalog& catalog, const Options& opt, std::vector<std::string>& problems);
void runSkeletons(Package& pkg, const Catalog& catalog, const Options& opt, std::vector<std::string>& problems);
void runFonts(Package& pkg, const Catalog& catalog, std::vector<std::string>& problems);
void runSounds(Package& pkg, const Catalog& catalog, const Options& opt, std::vector<std::string>& problems);
// docsDir holds privacy.html and terms.html.
void runExtras(Package& pkg, const std::string& docsDir, const std::string& sheetsDir);

} // namespace gen
