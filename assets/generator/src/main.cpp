// pairora_assetgen: draws the game's whole asset package into a folder.
//   pairora_assetgen --out DIR --catalog FILE [--languages DIR] [--sheets DIR] [--only NAME,...]
// --languages names the folder of the compiled message catalogs (<code>.mo), which go into the
// package and give the pictures with words their copies in each language (core/Languages.h).
// --only limits the run to some atlas or skeleton files (and "fonts", "sounds", "music", "extras").
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <sstream>
#include <string>

#include "Steps.h"
#include "core/Catalog.h"
#include "core/Languages.h"
#include "core/Package.h"

using namespace gen;

// fontconfig, pango and glib keep process-wide caches they never free; only our own leaks count.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name LeakSanitizer looks for
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libpango\nleak:libglib\nleak:libgobject\nleak:libharfbuzz\nleak:"
         "libcairo\n";
}
// NOLINTNEXTLINE(bugprone-reserved-identifier): the name LeakSanitizer looks for
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

int main(int argc, char** argv) {
  auto usage = [&] {
    std::fprintf(stderr,
                 "usage: %s --out DIR --catalog FILE [--languages DIR] [--sheets DIR] "
                 "[--only NAME,...]\n",
                 argv[0]);
    return 2;
  };
  Options opt;
  for (int i = 1; i < argc; ++i) {
    auto next = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", argv[i]);
        std::exit(2);
      }
      return argv[++i];
    };
    if (std::strcmp(argv[i], "--out") == 0)
      opt.out = next();
    else if (std::strcmp(argv[i], "--catalog") == 0)
      opt.catalog = next();
    else if (std::strcmp(argv[i], "--languages") == 0)
      opt.languages = next();
    else if (std::strcmp(argv[i], "--sheets") == 0)
      opt.sheets = next();
    else if (std::strcmp(argv[i], "--only") == 0) {
      std::stringstream ss(next());
      std::string item;
      while (std::getline(ss, item, ',')) opt.only.insert(item);
    } else {
      return usage();
    }
  }
  if (opt.out.empty() || opt.catalog.empty()) return usage();
  auto start = std::chrono::steady_clock::now();
  try {
    Catalog catalog = Catalog::load(opt.catalog);
    Package pkg(opt.out);
    pkg.clean();
    std::vector<std::string> problems;
    loadLanguages(opt.languages, problems);
    AtlasCache drawn;
    runAtlases(pkg, catalog, opt, problems, drawn);
    if (!opt.sheets.empty() && opt.only.empty()) runMockups(drawn, opt.sheets);
    runSkeletons(pkg, catalog, opt, problems);
    if (opt.wants("fonts")) runFonts(pkg, catalog, problems);
    if (opt.wants("sounds") || opt.wants("music")) runSounds(pkg, catalog, opt, problems);
    if (opt.wants("extras")) writeLanguages(pkg, "pairora");
    if (opt.wants("extras"))
      runExtras(pkg,
                (std::filesystem::path(opt.catalog).parent_path().parent_path() / "docs").string(),
                opt.sheets);
    if (!problems.empty()) {
      for (const auto& p : problems) std::fprintf(stderr, "assetgen: %s\n", p.c_str());
      return 1;
    }
    pkg.writeManifest();
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: package %s: %.1f MB in %.1f s\n", opt.out.c_str(),
                pkg.totalBytes() / 1048576.0, secs);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
