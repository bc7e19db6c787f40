#include <filesystem>
#include <set>

#include "Steps.h"
#include "art/Atlases.h"
#include "core/Catalog.h"
#include "core/Package.h"

namespace gen {

void runAtlases(Package& pkg, const Catalog& catalog, const Options& opt,
                std::vector<std::string>& problems, AtlasCache& keep) {
  std::set<std::string> built;
  for (const AtlasJob& job : atlasJobs()) {
    built.insert(job.file);
    if (!opt.wants(job.file)) continue;
    Atlas atlas = job.build();
    for (auto& p : catalog.check(job.file, atlas)) problems.push_back(p);
    bool atf = job.file.size() > 4 && job.file.substr(job.file.size() - 4) == ".atf";
    writeAtlas(pkg, atlas, atf ? AtlasKind::Atf : AtlasKind::Png);
    if (!opt.sheets.empty()) {
      std::filesystem::create_directories(opt.sheets);
      writeSheet(atlas, opt.sheets + "/" + atlas.name() + ".png");
      keep.emplace(atlas.name(), std::move(atlas));
    }
  }
  for (const auto& f : catalog.atlasFiles())
    if (!built.count(f)) problems.push_back(f + ": catalogued but never drawn");
}

}  // namespace gen
