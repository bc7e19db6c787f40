#include "engine/asset/AssetStore.h"

#include <algorithm>
#include <set>

#include "engine/asset/PictureCache.h"
#include "engine/core/Log.h"

namespace eng::asset {

struct AssetStore::Batch {
  BatchLoader loader;
  std::function<void(double)> onProgress;
  std::function<void(const std::string&)> onFailure;
};

std::string assetNameOf(const std::string& packagePath) {
  const std::size_t slash = packagePath.find_last_of('/');
  std::string file = slash == std::string::npos ? packagePath : packagePath.substr(slash + 1);
  const std::size_t dot = file.find_last_of('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

std::string extensionOf(const std::string& packagePath) {
  const std::size_t slash = packagePath.find_last_of('/');
  const std::size_t dot = packagePath.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = packagePath.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

AssetStore::AssetStore(double scaleFactor) : scaleFactor_(scaleFactor) {}

AssetStore::~AssetStore() { purge(); }

void AssetStore::enqueue(const std::string& packagePath) { queue_.push_back(packagePath); }

bool AssetStore::isQueued(const std::string& assetName) const {
  auto named = [&](const std::string& p) { return assetNameOf(p) == assetName; };
  if (std::any_of(queue_.begin(), queue_.end(), named)) return true;
  for (const auto& b : batches_)
    for (const auto& f : b->loader.files())
      if (named(f.url)) return true;
  return false;
}

void AssetStore::loadQueue(std::function<void(double)> onProgress,
                           std::function<void(const std::string&)> onFailure) {
  auto batch = std::make_unique<Batch>();
  batch->onProgress = std::move(onProgress);
  batch->onFailure = std::move(onFailure);
  for (const auto& path : queue_) batch->loader.add(path, path);
  queue_.clear();
  Batch* raw = batch.get();
  batches_.push_back(std::move(batch));
  // The last step of progress (1) is only given once the files are turned into textures.
  raw->loader.start([this, raw] { finish(*raw); },
                    [raw](double ratio) {
                      if (ratio < 1 && raw->onProgress) {
                        auto progress = raw->onProgress;
                        progress(ratio);
                      }
                    });
}

bool AssetStore::loading() const { return !batches_.empty(); }

void AssetStore::finish(Batch& batch) {
  std::vector<std::string> failures;
  std::map<std::string, TexturePtr> pictures;
  std::vector<std::pair<std::string, AtlasDescriptor>> descriptors;
  // The descriptors first: a picture with one is held only as far down as its entries reach.
  for (const LoadedFile& f : batch.loader.files()) {
    if (!f.ok || extensionOf(f.url) != "xml") continue;
    std::string why;
    auto desc = parseAtlasDescriptor(std::span<const std::uint8_t>(f.bytes), &why);
    if (!desc) {
      failures.push_back(f.url + " (" + why + ")");
      continue;
    }
    descriptors.emplace_back(assetNameOf(f.url), std::move(*desc));
    if (verbose_) eng::log::info("assets: loaded " + f.url);
  }
  for (const LoadedFile& f : batch.loader.files()) {
    const std::string name = assetNameOf(f.url);
    if (!f.ok) {
      failures.push_back(f.url + " (" + f.error + ")");
      continue;
    }
    if (extensionOf(f.url) == "xml") continue;
    const auto desc = std::find_if(descriptors.begin(), descriptors.end(),
                                   [&name](const auto& d) { return d.first == name; });
    const int rows = desc == descriptors.end() ? 0 : rowsUsed(desc->second);
    TexturePtr t = PictureCache::shared().decoded(f.url, f.bytes, name, rows);
    if (!t) {
      failures.push_back(f.url + " (not a readable picture)");
      continue;
    }
    pictures[name] = std::move(t);
    if (verbose_) eng::log::info("assets: loaded " + f.url);
  }
  // Pair descriptors with the picture of the same name, from this load or an earlier one.
  for (auto& [name, desc] : descriptors) {
    TexturePtr picture;
    if (auto it = pictures.find(name); it != pictures.end()) {
      picture = it->second;
      pictures.erase(it);
    } else if (auto old = textures_.find(name); old != textures_.end()) {
      picture = old->second;
      textures_.erase(old);
    }
    if (!picture) {
      failures.push_back("descriptor " + name + ".xml has no picture " + name);
      continue;
    }
    if (auto old = atlases_.find(name); old != atlases_.end()) old->second->dispose();
    atlases_[name] = std::make_shared<TextureAtlas>(picture, desc, name);
    descriptors_[name] = std::move(desc);
  }
  for (auto& [name, picture] : pictures) textures_[name] = std::move(picture);

  // Forget the batch before calling out: the callback may purge or load again.
  auto onProgress = std::move(batch.onProgress);
  auto onFailure = std::move(batch.onFailure);
  auto it = std::find_if(batches_.begin(), batches_.end(),
                         [&](const auto& b) { return b.get() == &batch; });
  std::unique_ptr<Batch> keep;
  if (it != batches_.end()) {
    keep = std::move(*it);
    batches_.erase(it);
  }
  if (!failures.empty()) {
    std::string all;
    for (const auto& f : failures) all += (all.empty() ? "" : "; ") + f;
    eng::log::error("assets: cannot load " + all);
    if (onFailure) onFailure(all);
    return;
  }
  if (onProgress) onProgress(1.0);
}

TextureAtlas* AssetStore::getAtlas(const std::string& name) const {
  auto it = atlases_.find(name);
  return it == atlases_.end() ? nullptr : it->second.get();
}

std::vector<std::string> AssetStore::atlasNames() const {
  std::vector<std::string> out;
  for (const auto& [name, atlas] : atlases_) out.push_back(name);
  return out;
}

TexturePtr AssetStore::getTexture(const std::string& name) const {
  if (auto it = textures_.find(name); it != textures_.end()) return it->second;
  for (const auto& [atlasName, atlas] : atlases_)
    if (TexturePtr t = atlas->getTexture(name)) return t;
  return nullptr;
}

std::vector<std::string> AssetStore::getTextureNames(const std::string& prefix) const {
  std::set<std::string> names;
  for (auto it = textures_.lower_bound(prefix);
       it != textures_.end() && it->first.starts_with(prefix); ++it)
    names.insert(it->first);
  for (const auto& [atlasName, atlas] : atlases_)
    for (auto& n : atlas->getNames(prefix)) names.insert(std::move(n));
  return {names.begin(), names.end()};
}

std::vector<TexturePtr> AssetStore::getTextures(const std::string& prefix) const {
  std::vector<TexturePtr> out;
  for (const auto& name : getTextureNames(prefix)) out.push_back(getTexture(name));
  return out;
}

void AssetStore::purge() {
  queue_.clear();
  for (auto& b : batches_) b->loader.clear();
  batches_.clear();
  for (auto& [name, atlas] : atlases_) atlas->dispose();
  for (auto& [name, t] : textures_) t->dispose();
  atlases_.clear();
  textures_.clear();
  descriptors_.clear();
}

}  // namespace eng::asset
