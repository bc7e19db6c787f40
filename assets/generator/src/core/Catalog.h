#pragma once
// The catalogue of the package (assets/catalog/catalog.json): what every file must hold.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace gen {

class Atlas;

class Catalog {
 public:
  static Catalog load(const std::string& path);

  // Names expected in an atlas or a skeleton package's textures (frames expanded), sorted.
  std::vector<std::string> pictures(const std::string& file) const;
  std::vector<std::string> atlasFiles() const;
  std::vector<std::string> skeletonFiles() const;
  std::vector<std::string> armatures(const std::string& file) const;
  const nlohmann::json& json() const { return j_; }

  // Problems of an atlas against its entry: missing or unexpected names, sizes that differ.
  std::vector<std::string> check(const std::string& file, const Atlas& atlas) const;

 private:
  nlohmann::json j_;
  const nlohmann::json* atlasEntry(const std::string& file) const;
  // The picture list of an atlas ("pictures") or of a skeleton package ("textures").
  const nlohmann::json* pictureList(const std::string& file) const;
};

}  // namespace gen
