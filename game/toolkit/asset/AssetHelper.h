#pragma once
// Loads a list of atlases into its own store, finds textures by name with the package's
// fallbacks, and frees them all at once. Each page, window and shared store owns one, so a
// texture lives as long as the screen that uses it.
#include <functional>
#include <string>
#include <vector>

#include "engine/asset/AssetStore.h"
#include "engine/geom/Point.h"
#include "engine/render/Texture.h"
#include "game/toolkit/asset/AssetFileName.h"

namespace pairora {

class AssetHelper {
 public:
  explicit AssetHelper(double scaleFactor = 1);
  ~AssetHelper();
  AssetHelper(const AssetHelper&) = delete;
  AssetHelper& operator=(const AssetHelper&) = delete;

  // Loads the atlases of fileNames (each NAME.png or NAME.atf, with NAME.xml beside it) and
  // runs compFunc once all are loaded, always on a later frame. An atlas this helper holds
  // or is loading already is not loaded again. Throws AssetFileNameError, before queuing
  // anything, for a name of another form. An atlas that cannot be loaded writes an error line
  // and compFunc never runs.
  void loadAssets(std::function<void()> compFunc, const std::vector<std::string>& fileNames);

  // The first texture of: name, name + "0000", name + " instance 1", name + " instance 10000",
  // name + ".png instance 1", name + ".png instance 10000", the first name (in name order)
  // beginning with name, name + ".png". The texture returned carries the name asked for.
  // Null, with one warning line per missing name, when none exists.
  //
  // A picture that carries words has a copy per language in its atlas, named with the language
  // (localizedName): in a language other than English that copy is found first, and the
  // texture carries its name (so the driver's tree tells which language a picture speaks).
  eng::TexturePtr getTexture(const std::string& name) const;
  // The name of a picture's copy in a language: the code after an "@", before a last ".png"
  // ("ok_btn@ko", "chargeBtn@ko.png").
  static std::string localizedName(const std::string& name, const std::string& language);
  // Every texture whose name begins with name, in name order (the frames of an animation).
  std::vector<eng::TexturePtr> getTextures(const std::string& name) const;
  // The same, appended to result; returns result.
  std::vector<eng::TexturePtr>& getTextures(const std::string& name,
                                            std::vector<eng::TexturePtr>& result) const;
  // The pivot of the first SubTexture (descriptors in name order) whose name contains name;
  // (0, 0) without one.
  eng::Point getFramePivot(const std::string& name) const;

  // Frees every texture, atlas and descriptor, and forgets a loading in flight; the helper can
  // load again afterwards.
  void dispose();

  double scaleFactor() const { return scaleFactor_; }
  eng::asset::AssetStore& assetManager() const;

 private:
  eng::TexturePtr find(const std::string& name) const;

  double scaleFactor_;
  mutable std::unique_ptr<eng::asset::AssetStore> store_;  // made on first use
};

}  // namespace pairora
