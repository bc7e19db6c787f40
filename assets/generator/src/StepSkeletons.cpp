#include <filesystem>
#include <set>

#include "Steps.h"
#include "art/Skeletons.h"
#include "core/Catalog.h"
#include "core/Package.h"
#include "core/SkeletonPreview.h"

namespace gen {

void runSkeletons(Package& pkg, const Catalog& catalog, const Options& opt,
                  std::vector<std::string>& problems) {
  std::set<std::string> built;
  for (const SkeletonJob& job : skeletonJobs()) {
    built.insert(job.file);
    if (!opt.wants(job.file)) continue;
    std::string name = job.file.substr(0, job.file.find('.'));
    Skeleton sk;
    Atlas tex(name);
    job.build(sk, tex);
    std::set<std::string> want;
    for (const auto& n : catalog.armatures(job.file)) want.insert(n);
    std::set<std::string> have;
    for (const auto& a : sk.armatures) have.insert(a.name);
    for (const auto& n : want)
      if (!have.count(n)) problems.push_back(job.file + ": missing armature " + n);
    for (const auto& n : have)
      if (!want.count(n)) problems.push_back(job.file + ": armature not catalogued " + n);
    for (auto& p : catalog.check(job.file, tex)) problems.push_back(p);
    writeSkeletonPackage(pkg, sk, tex);
    if (!opt.sheets.empty()) {
      std::filesystem::create_directories(opt.sheets);
      bool sky = name == "title_bg" || name == "night_bg";
      if (sky)
        writeSkeletonSheet(sk, tex, opt.sheets + "/" + name + "_anim.png", 0.4, 0, 0, 960, 720);
      else if (name == "title_logo")
        writeSkeletonSheet(sk, tex, opt.sheets + "/" + name + "_anim.png", 0.7, 380, 160, 760, 320);
      else
        writeSkeletonSheet(sk, tex, opt.sheets + "/" + name + "_anim.png", 0.6, 300, 130, 600, 260,
                           5);
      writeSheet(tex, opt.sheets + "/" + name + ".png");
    }
  }
  for (const auto& f : catalog.skeletonFiles())
    if (!built.count(f)) problems.push_back(f + ": catalogued but never drawn");
}

}  // namespace gen
