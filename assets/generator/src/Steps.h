#pragma once
// The generator's steps; each writes its part of the package and reports problems.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Atlas.h"

namespace gen {

class Catalog;
class Package;

struct Options {
  std::string out, catalog, sheets, languages;
  std::set<std::string> only;
  bool wants(const std::string& what) const { return only.empty() || only.count(what) > 0; }
};

// Atlases drawn in this run, kept for the mock-up screens when contact sheets are asked for.
using AtlasCache = std::map<std::string, Atlas>;

void runAtlases(Package& pkg, const Catalog& catalog, const Options& opt,
                std::vector<std::string>& problems, AtlasCache& keep);
// Mock-ups of the title, lobby and game screens made of the package's pictures (contact sheets
// only).
void runMockups(const AtlasCache& atlases, const std::string& sheetsDir);
void runSkeletons(Package& pkg, const Catalog& catalog, const Options& opt,
                  std::vector<std::string>& problems);
void runFonts(Package& pkg, const Catalog& catalog, std::vector<std::string>& problems);
void runSounds(Package& pkg, const Catalog& catalog, const Options& opt,
               std::vector<std::string>& problems);
// docsDir holds privacy.html and terms.html.
void runExtras(Package& pkg, const std::string& docsDir, const std::string& sheetsDir);

}  // namespace gen
