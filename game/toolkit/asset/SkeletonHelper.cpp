#include "game/toolkit/asset/SkeletonHelper.h"

#include <algorithm>
#include <set>

#include "engine/asset/AtlasDescriptor.h"
#include "engine/asset/PictureCache.h"
#include "engine/asset/Platform.h"
#include "engine/asset/TextureAtlas.h"
#include "engine/core/Log.h"
#include "engine/skeleton/SkeletonXml.h"
#include "game/lang/Translations.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/toolkit/asset/PackageRoot.h"

namespace pairora {

SkeletonHelper::SkeletonHelper(double scaleFactor) : scaleFactor_(scaleFactor) {
  PackageRoot::ensureDefault();
}

SkeletonHelper::~SkeletonHelper() = default;

eng::skeleton::Factory& SkeletonHelper::factory() const {
  if (!factory_) factory_ = std::make_unique<eng::skeleton::Factory>();
  return *factory_;
}

std::vector<SkeletonHelper::UrlVar> SkeletonHelper::packageFiles(const AssetFileName& file,
                                                                 const std::string& osName,
                                                                 double scaleFactor) {
  // The skeleton loader's folder table has no Windows row; it gives the same folders.
  const std::string base = "/" + file.folder(osName) + "/";
  const bool flat = file.extension == "png" || file.name.find("s_npc_") != std::string::npos;
  const bool scaled = scaleFactor != 1 && file.extension == "atf";
  std::string skeleton, texture;
  if (flat) {
    skeleton = base + file.name + (scaled ? "_skeleton_1.xml" : "_skeleton.xml");
    texture = base + file.name + "_texture.xml";
  } else {
    skeleton = base + file.name + (scaled ? "/skeleton.1.xml" : "/skeleton.xml");
    texture = base + file.name + "/texture.xml";
  }
  return {{base + file.name + "." + file.extension, file.name},
          {skeleton, file.name + ".skeleton"},
          {texture, file.name + ".texture"}};
}

void SkeletonHelper::loadAssets(std::function<void()> compFunc,
                                const std::vector<std::string>& fileNames) {
  const std::vector<AssetFileName> files = AssetFileName::parseAll(fileNames);
  const std::string os = eng::asset::osName();
  std::vector<UrlVar> urlVars;
  std::vector<std::string> names;
  for (const AssetFileName& f : files) {
    for (auto& v : packageFiles(f, os, scaleFactor_)) urlVars.push_back(std::move(v));
    names.push_back(f.name);
  }
  loadBynaries(urlVars, [this, names, done = std::move(compFunc)] {
    eng::asset::BatchLoader* batch = last_;
    bool ok = batch != nullptr;
    for (const auto& name : names)
      if (batch && !registerPackage(name, *batch)) ok = false;
    // The loader empties itself and drops its content before the completion runs.
    if (batch) batch->clear();
    if (ok && done) done();
  });
}

void SkeletonHelper::loadBynaries(const std::vector<UrlVar>& urlVars,
                                  std::function<void()> onComp) {
  // Batches that have completed are dropped now, never inside a completion.
  std::erase_if(loaders_, [this](const auto& l) { return !l->loading() && l.get() != last_; });
  auto batch = std::make_unique<eng::asset::BatchLoader>();
  for (const auto& v : urlVars) batch->add(v.url, v.name);
  eng::asset::BatchLoader* raw = batch.get();
  loaders_.push_back(std::move(batch));
  last_ = raw;
  raw->start([this, raw, done = std::move(onComp)] {
    last_ = raw;
    if (done) done();  // may dispose this helper: nothing of it is touched afterwards
  });
}

void SkeletonHelper::localize(eng::skeleton::SkeletonData& data,
                              const eng::asset::AtlasDescriptor& descriptor) {
  const std::string& language = Translations::current().language();
  if (language == Translations::SOURCE_LANGUAGE) return;
  std::set<std::string> names;
  for (const auto& sub : descriptor.subTextures) names.insert(sub.name);
  for (auto& armature : data.armatures)
    for (auto& slot : armature.slots) {
      if (!slot.display) continue;
      std::string own = AssetHelper::localizedName(slot.display->texture, language);
      if (names.count(own)) slot.display->texture = std::move(own);
    }
}

bool SkeletonHelper::registerPackage(const std::string& name,
                                     const eng::asset::BatchLoader& batch) {
  auto fail = [&](const std::string& why) {
    eng::log::error("skeletons: cannot load package '" + name + "': " + why);
    return false;
  };
  const eng::asset::LoadedFile* image = batch.get(name);
  const eng::asset::LoadedFile* skeleton = batch.get(name + ".skeleton");
  const eng::asset::LoadedFile* texture = batch.get(name + ".texture");
  for (const auto* f : {image, skeleton, texture})
    if (!f || !f->ok)
      return fail(f ? f->url + " (" + f->error + ")" : "a file is missing from the batch");

  std::string why;
  auto data = eng::skeleton::parseSkeletonXml(std::span<const std::uint8_t>(skeleton->bytes), &why);
  if (!data) return fail(skeleton->url + ": " + why);
  auto descriptor =
      eng::asset::parseAtlasDescriptor(std::span<const std::uint8_t>(texture->bytes), &why);
  if (!descriptor) return fail(texture->url + ": " + why);
  eng::TexturePtr picture = eng::asset::PictureCache::shared().decoded(
      image->url, image->bytes, name, eng::asset::rowsUsed(*descriptor));
  if (!picture) return fail(image->url + " is not a readable picture");

  localize(*data, *descriptor);
  factory().addSkeletonData(std::make_shared<const eng::skeleton::SkeletonData>(std::move(*data)),
                            name);
  factory().addTextureAtlas(
      std::make_shared<eng::asset::TextureAtlas>(picture, std::move(*descriptor), name), name);
  return true;
}

void SkeletonHelper::dispose() {
  for (auto& l : loaders_) l->clear();
  loaders_.clear();
  last_ = nullptr;
  if (factory_) factory_->dispose();
}

}  // namespace pairora
