#pragma once
// Loads skeleton packages (picture, skeleton description and atlas descriptor) into its own
// factory, which builds the animated skeletons by name; frees them all at once.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/asset/AtlasDescriptor.h"
#include "engine/asset/BatchLoader.h"
#include "engine/skeleton/Factory.h"
#include "game/toolkit/asset/AssetFileName.h"

namespace pairora {

class SkeletonHelper {
 public:
  struct UrlVar {
    std::string url;   // package path
    std::string name;  // load name
    bool operator==(const UrlVar&) const = default;
  };

  explicit SkeletonHelper(double scaleFactor = 1);
  ~SkeletonHelper();
  SkeletonHelper(const SkeletonHelper&) = delete;
  SkeletonHelper& operator=(const SkeletonHelper&) = delete;

  // Loads the packages of fileNames (NAME.png or NAME.atf) and registers each under NAME;
  // compFunc runs on a later frame once all are ready. Throws AssetFileNameError, before
  // loading anything, for a name of another form. A package that cannot be read writes an
  // error line and compFunc never runs.
  void loadAssets(std::function<void()> compFunc, const std::vector<std::string>& fileNames);
  // Loads {url, name} pairs as one batch (urls containing ".png" as pictures, the others as
  // bytes) and runs onComp when the batch has completed.
  void loadBynaries(const std::vector<UrlVar>& urlVars, std::function<void()> onComp);

  // The three files of one package, in the order they are queued: the picture (load name
  // NAME), the skeleton description (NAME.skeleton) and the atlas descriptor (NAME.texture).
  static std::vector<UrlVar> packageFiles(const AssetFileName& file, const std::string& osName,
                                          double scaleFactor = 1);

  eng::skeleton::Factory& factory() const;
  // The batch of the last loadBynaries (empty after it completed).
  const eng::asset::BatchLoader* loader() const { return last_; }
  double scaleFactor() const { return scaleFactor_; }

  // Disposes the factory with its skeleton data and textures, and any loading in flight.
  void dispose();

 private:
  // The pictures that carry words show in the language spoken: a slot's picture that has a copy
  // in that language in the package's atlas uses the copy (AssetHelper::getTexture's rule).
  static void localize(eng::skeleton::SkeletonData& data,
                       const eng::asset::AtlasDescriptor& descriptor);
  bool registerPackage(const std::string& name, const eng::asset::BatchLoader& batch);

  double scaleFactor_;
  mutable std::unique_ptr<eng::skeleton::Factory> factory_;
  std::vector<std::unique_ptr<eng::asset::BatchLoader>> loaders_;
  eng::asset::BatchLoader* last_ = nullptr;  // the batch of the last loadBynaries
};

}  // namespace pairora
