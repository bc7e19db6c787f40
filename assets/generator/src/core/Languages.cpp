#include "core/Languages.h"

#include <algorithm>
#include <filesystem>

#include "core/Package.h"

namespace gen {

namespace {
std::vector<Language>& loaded() {
  static std::vector<Language> list;
  return list;
}
}  // namespace

void loadLanguages(const std::string& dir, std::vector<std::string>& problems) {
  loaded().clear();
  if (dir.empty()) return;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    problems.push_back("languages: " + dir + " is not a folder");
    return;
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    if (entry.path().extension() != ".mo") continue;
    std::string error;
    auto catalog = eng::MessageCatalog::load(entry.path().string(), &error);
    if (!catalog) {
      problems.push_back("languages: " + error);
      continue;
    }
    loaded().push_back({entry.path().stem().string(), entry.path().string(), std::move(*catalog)});
  }
  std::sort(loaded().begin(), loaded().end(),
            [](const Language& a, const Language& b) { return a.code < b.code; });
}

const std::vector<Language>& languages() { return loaded(); }

std::string localizedName(const std::string& name, const std::string& code) {
  const std::string png = ".png";
  if (name.size() > png.size() && name.compare(name.size() - png.size(), png.size(), png) == 0)
    return name.substr(0, name.size() - png.size()) + "@" + code + png;
  return name + "@" + code;
}

std::string translate(const Language& language, std::string_view text) {
  const std::string* found = language.catalog.find(text);
  return found ? *found : std::string(text);
}

void writeLanguages(Package& pkg, const std::string& domain) {
  for (const Language& language : languages())
    pkg.write("locale/" + language.code + "/LC_MESSAGES/" + domain + ".mo",
              readFile(language.moFile));
}

}  // namespace gen
