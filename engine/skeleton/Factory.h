#pragma once
// Holds skeleton data and texture atlases under package names and builds armatures by name.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset/TextureAtlas.h"
#include "engine/skeleton/Armature.h"
#include "engine/skeleton/SkeletonData.h"

namespace eng::skeleton {

class Factory {
 public:
  Factory() = default;
  ~Factory();
  Factory(const Factory&) = delete;
  Factory& operator=(const Factory&) = delete;

  // A name that is taken is replaced (the old atlas is disposed).
  void addSkeletonData(std::shared_ptr<const SkeletonData> data, const std::string& name);
  void addTextureAtlas(std::shared_ptr<asset::TextureAtlas> atlas, const std::string& name);
  const SkeletonData* getSkeletonData(const std::string& name) const;
  asset::TextureAtlas* getTextureAtlas(const std::string& name) const;
  std::vector<std::string> packageNames() const;

  // Builds the armature of that name, with the pictures of the atlas registered under the same
  // package name. Without a package name every package is searched in name order. Null (with
  // a warning) when no package holds such an armature.
  ArmaturePtr buildArmature(const std::string& armatureName,
                            const std::string& packageName = "") const;

  // Drops every skeleton data and disposes every texture atlas. Armatures built earlier keep
  // their data but draw no pictures any more.
  void dispose();

 private:
  std::map<std::string, std::shared_ptr<const SkeletonData>> data_;
  std::map<std::string, std::shared_ptr<asset::TextureAtlas>> atlases_;
};

}  // namespace eng::skeleton
