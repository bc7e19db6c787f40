#pragma once
// The texture asset store: loads pairs of a picture (NAME.png or NAME.atf) and its atlas
// descriptor (NAME.xml) from the package into atlases named NAME, finds textures by name and by
// prefix, keeps the descriptors (for pivots) and frees everything at once.
//
// Loading completes on a later frame (BatchLoader), never inside loadQueue.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset/AtlasDescriptor.h"
#include "engine/asset/BatchLoader.h"
#include "engine/asset/TextureAtlas.h"
#include "engine/render/Texture.h"

namespace eng::asset {

class AssetStore {
 public:
  // Pictures are used at their own size (scale factor 1) and never get mipmaps; the factor is
  // kept for callers that ask.
  explicit AssetStore(double scaleFactor = 1);
  ~AssetStore();
  AssetStore(const AssetStore&) = delete;
  AssetStore& operator=(const AssetStore&) = delete;

  double scaleFactor() const { return scaleFactor_; }
  // Info lines for every file loaded.
  void setVerbose(bool on) { verbose_ = on; }

  // Queues a package file: a picture (".png", ".jpg", ".atf") or a descriptor (".xml").
  void enqueue(const std::string& packagePath);
  bool isQueued(const std::string& assetName) const;
  std::size_t queueLength() const { return queue_.size(); }

  // Loads what is queued. onProgress gets the ratio done after each file; it reaches 1 only
  // when every file was read and paired. A file that cannot be read or used writes one error
  // line naming it and onFailure (if given) is called instead of the final progress.
  void loadQueue(std::function<void(double)> onProgress,
                 std::function<void(const std::string&)> onFailure = {});
  bool loading() const;

  bool hasAtlas(const std::string& name) const { return atlases_.count(name) > 0; }
  TextureAtlas* getAtlas(const std::string& name) const;
  std::vector<std::string> atlasNames() const;

  // Standalone pictures first, then the atlases in name order.
  TexturePtr getTexture(const std::string& name) const;
  // Every texture whose name begins with prefix, in name order (standalone and atlas ones).
  std::vector<TexturePtr> getTextures(const std::string& prefix) const;
  std::vector<std::string> getTextureNames(const std::string& prefix) const;

  // Descriptors kept after loading, by asset name (iteration is in name order).
  const std::map<std::string, AtlasDescriptor>& descriptors() const { return descriptors_; }

  // Drops the queue, any load in flight, and every texture, atlas and descriptor (their memory
  // is freed). The store is empty and usable again.
  void purge();

 private:
  struct Batch;
  void finish(Batch& batch);

  double scaleFactor_;
  bool verbose_ = false;
  std::vector<std::string> queue_;
  std::vector<std::unique_ptr<Batch>> batches_;
  std::map<std::string, TexturePtr> textures_;  // pictures without a descriptor
  std::map<std::string, TextureAtlasPtr> atlases_;
  std::map<std::string, AtlasDescriptor> descriptors_;
};

// "png/ready_2.png" -> "ready_2"; "/atf.e/tobo_3.atf" -> "tobo_3".
std::string assetNameOf(const std::string& packagePath);
std::string extensionOf(const std::string& packagePath);

}  // namespace eng::asset
