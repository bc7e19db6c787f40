#include "core/Catalog.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <stdexcept>

#include "core/Atlas.h"
#include "core/Languages.h"

namespace gen {

Catalog Catalog::load(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read the catalogue " + path);
  Catalog c;
  c.j_ = nlohmann::json::parse(in);
  return c;
}

const nlohmann::json* Catalog::atlasEntry(const std::string& file) const {
  for (const auto& a : j_.at("atlases"))
    if (a.at("file") == file) return &a;
  return nullptr;
}

const nlohmann::json* Catalog::pictureList(const std::string& file) const {
  if (const nlohmann::json* a = atlasEntry(file)) return &a->at("pictures");
  for (const auto& s : j_.at("skeletons"))
    if (s.at("file") == file && s.contains("textures")) return &s.at("textures");
  return nullptr;
}

std::vector<std::string> Catalog::atlasFiles() const {
  std::vector<std::string> out;
  for (const auto& a : j_.at("atlases")) out.push_back(a.at("file"));
  return out;
}

std::vector<std::string> Catalog::skeletonFiles() const {
  std::vector<std::string> out;
  for (const auto& a : j_.at("skeletons")) out.push_back(a.at("file"));
  return out;
}

std::vector<std::string> Catalog::armatures(const std::string& file) const {
  std::vector<std::string> out;
  for (const auto& s : j_.at("skeletons"))
    if (s.at("file") == file)
      for (const auto& a : s.at("armatures")) out.push_back(a.at("name"));
  return out;
}

std::vector<std::string> Catalog::pictures(const std::string& file) const {
  std::vector<std::string> out;
  const nlohmann::json* list = pictureList(file);
  if (!list) return out;
  for (const auto& p : *list) {
    std::string n = p.at("name");
    int frames = p.value("frames", 0);
    if (frames == 0) {
      out.push_back(n);
      continue;
    }
    for (int i = 0; i < frames; ++i) {
      char suffix[16];
      std::snprintf(suffix, sizeof suffix, "%04d", i % 10000);
      out.push_back(n + suffix);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<std::string> Catalog::check(const std::string& file, const Atlas& atlas) const {
  std::vector<std::string> problems;
  const nlohmann::json* list = pictureList(file);
  if (!list) return {file + ": not in the catalogue"};
  std::vector<std::string> want = pictures(file), have = atlas.names();
  std::set<std::string> w(want.begin(), want.end()), h(have.begin(), have.end());
  // A picture with words may have a copy per language, catalogued with the picture itself.
  std::set<std::string> copies;
  for (const auto& n : want)
    for (const Language& language : languages()) copies.insert(localizedName(n, language.code));
  for (const auto& n : want)
    if (!h.count(n)) problems.push_back(file + ": missing " + n);
  for (const auto& n : have)
    if (!w.count(n) && !copies.count(n)) problems.push_back(file + ": not catalogued " + n);
  for (const auto& p : *list) {
    if (!p.contains("size")) continue;
    std::string n = p.at("name");
    if (p.value("frames", 0) > 0) n += "0000";
    int ww = p.at("size")[0], hh = p.at("size")[1];
    std::vector<std::string> forms{n};
    for (const Language& language : languages()) forms.push_back(localizedName(n, language.code));
    for (const auto& form : forms) {
      if (!h.count(form)) continue;
      const Surface& s = atlas.picture(form);
      if (s.width() != ww || s.height() != hh)
        problems.push_back(file + ": " + form + " is " + std::to_string(s.width()) + "x" +
                           std::to_string(s.height()) + ", catalogued " + std::to_string(ww) + "x" +
                           std::to_string(hh));
    }
  }
  return problems;
}

}  // namespace gen
