#include "engine/skeleton/Factory.h"

#include "engine/core/Log.h"

namespace eng::skeleton {

Factory::~Factory() { dispose(); }

void Factory::addSkeletonData(std::shared_ptr<const SkeletonData> data, const std::string& name) {
  if (data) data_[name] = std::move(data);
}

void Factory::addTextureAtlas(std::shared_ptr<asset::TextureAtlas> atlas, const std::string& name) {
  if (!atlas) return;
  auto it = atlases_.find(name);
  if (it != atlases_.end() && it->second != atlas) it->second->dispose();
  atlases_[name] = std::move(atlas);
}

const SkeletonData* Factory::getSkeletonData(const std::string& name) const {
  auto it = data_.find(name);
  return it == data_.end() ? nullptr : it->second.get();
}

asset::TextureAtlas* Factory::getTextureAtlas(const std::string& name) const {
  auto it = atlases_.find(name);
  return it == atlases_.end() ? nullptr : it->second.get();
}

std::vector<std::string> Factory::packageNames() const {
  std::vector<std::string> out;
  for (const auto& [name, d] : data_) out.push_back(name);
  return out;
}

ArmaturePtr Factory::buildArmature(const std::string& armatureName,
                                   const std::string& packageName) const {
  for (const auto& [name, data] : data_) {
    if (!packageName.empty() && name != packageName) continue;
    if (const ArmatureData* arm = data->armature(armatureName))
      return std::make_shared<Armature>(data, *arm, getTextureAtlas(name));
  }
  eng::log::warn("skeleton: no armature '" + armatureName + "'" +
                 (packageName.empty() ? std::string() : " in package '" + packageName + "'"));
  return nullptr;
}

void Factory::dispose() {
  for (auto& [name, atlas] : atlases_) atlas->dispose();
  atlases_.clear();
  data_.clear();
}

}  // namespace eng::skeleton
