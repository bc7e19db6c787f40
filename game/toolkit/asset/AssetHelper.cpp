#include "game/toolkit/asset/AssetHelper.h"

#include <memory>
#include <set>

#include "engine/asset/Platform.h"
#include "engine/core/Log.h"
#include "game/lang/Translations.h"
#include "game/toolkit/asset/PackageRoot.h"

namespace pairora {
namespace {

// Each missing name is reported once per run, however often screens ask for it.
void warnMissing(const std::string& name) {
  static std::set<std::string> reported;
  if (reported.insert(name).second) eng::log::warn("assets: no picture named '" + name + "'");
}

}  // namespace

AssetHelper::AssetHelper(double scaleFactor) : scaleFactor_(scaleFactor) {
  PackageRoot::ensureDefault();
}

AssetHelper::~AssetHelper() = default;

eng::asset::AssetStore& AssetHelper::assetManager() const {
  if (!store_) {
    store_ = std::make_unique<eng::asset::AssetStore>(scaleFactor_);
    store_->setVerbose(true);
  }
  return *store_;
}

void AssetHelper::loadAssets(std::function<void()> compFunc,
                             const std::vector<std::string>& fileNames) {
  const std::vector<AssetFileName> files = AssetFileName::parseAll(fileNames);
  eng::asset::AssetStore& store = assetManager();
  const std::string os = eng::asset::osName();
  for (const AssetFileName& f : files) {
    if (store.hasAtlas(f.name) || store.isQueued(f.name)) continue;
    const std::string base = "/" + f.folder(os) + "/" + f.name;
    store.enqueue(base + "." + f.extension);
    store.enqueue(base + ".xml");
  }
  store.loadQueue([done = std::move(compFunc)](double ratio) {
    if (ratio >= 1 && done) done();
  });
}

eng::TexturePtr AssetHelper::find(const std::string& name) const {
  if (!store_) return nullptr;
  for (const char* suffix :
       {"", "0000", " instance 1", " instance 10000", ".png instance 1", ".png instance 10000"})
    if (auto t = store_->getTexture(name + suffix)) return t;
  const auto names = store_->getTextureNames(name);
  if (!names.empty()) return store_->getTexture(names.front());
  return store_->getTexture(name + ".png");
}

std::string AssetHelper::localizedName(const std::string& name, const std::string& language) {
  const std::string png = ".png";
  if (name.size() > png.size() && name.compare(name.size() - png.size(), png.size(), png) == 0)
    return name.substr(0, name.size() - png.size()) + "@" + language + png;
  return name + "@" + language;
}

eng::TexturePtr AssetHelper::getTexture(const std::string& name) const {
  if (const std::string& language = Translations::current().language();
      language != Translations::SOURCE_LANGUAGE) {
    const std::string localized = localizedName(name, language);
    if (eng::TexturePtr found = find(localized))
      return found->name() == localized ? found : found->alias(localized);
  }
  eng::TexturePtr found = find(name);
  if (!found) {
    warnMissing(name);
    return nullptr;
  }
  if (found->name() == name) return found;
  // The same picture under the name it was asked by, for the driver's tree.
  return found->alias(name);
}

std::vector<eng::TexturePtr> AssetHelper::getTextures(const std::string& name) const {
  std::vector<eng::TexturePtr> out;
  return getTextures(name, out);
}

std::vector<eng::TexturePtr>& AssetHelper::getTextures(const std::string& name,
                                                       std::vector<eng::TexturePtr>& result) const {
  if (store_)
    for (auto& t : store_->getTextures(name)) result.push_back(std::move(t));
  return result;
}

eng::Point AssetHelper::getFramePivot(const std::string& name) const {
  if (!store_) return {};
  for (const auto& [atlasName, descriptor] : store_->descriptors())
    for (const auto& sub : descriptor.subTextures)
      if (sub.name.find(name) != std::string::npos)
        return sub.hasPivot ? eng::Point(sub.pivotX, sub.pivotY) : eng::Point();
  return {};
}

void AssetHelper::dispose() {
  if (store_) store_->purge();
}

}  // namespace pairora
