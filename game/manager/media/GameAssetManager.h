#pragma once
// The pictures, fonts and sounds many screens share: the bitmap and TrueType fonts, the sound
// library, the default atlas of common buttons and icons, the item atlas, and the animated
// backgrounds. One instance, made on first use.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/asset/BatchLoader.h"
#include "engine/audio/SoundLibrary.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/toolkit/asset/SkeletonHelper.h"

namespace pairora {

class GameAssetManager {
 public:
  static GameAssetManager& current();

  // Registers the bitmap fonts "stroke" and "plain" and the TrueType faces "namsan", "gamgi",
  // "num_2" and "kor" from the package's fonts folder; the completion runs on a later frame,
  // once every font was tried (a font that cannot be read is reported and left out). The bitmap
  // fonts are those of the language spoken (bitmapFontFile).
  void loadFonts(std::function<void()> completion);
  // Registers the bitmap fonts again for the language spoken now, at once (after a change of
  // language; the text fields that use them draw again).
  void useLanguageFonts();
  // The package path of a bitmap font's descriptor in the language spoken: the language's own
  // copy with its characters ("/fonts/stroke@ko.fnt") when the package has one, else the font's.
  static std::string bitmapFontFile(const std::string& name);
  // Loads the sound library "/sound/sounds"; every sound in it can then be found by name. The
  // completion runs on a later frame; a library that cannot be read never completes.
  void loadSounds(std::function<void()> completion);
  // Starts loading the background skeleton sets "title_bg.png" and "night_bg.png".
  void loadBG_2();
  // Calls the completion at once when the shared atlases are loaded; otherwise keeps it (the
  // latest one) and loads "item_new.png" and "default_asset.png" together, calling it when
  // both are loaded.
  void loadAssets(std::function<void()> completion);

  AssetHelper& defaultAsset() { return defaultAsset_; }
  AssetHelper& itemAssetHelper() { return itemAssetHelper_; }
  SkeletonHelper& bgSkeletonHelper();
  bool loadComplete() const { return itemsLoaded_ && defaultsLoaded_; }
  bool fontsLoaded() const { return fontsLoaded_; }

  // The loaded sound library, or null before loadSounds completed.
  const eng::audio::SoundLibrary* soundLibrary() const {
    return soundLibrary_ ? &*soundLibrary_ : nullptr;
  }

  // Back to the state of a fresh instance (tests).
  void reset();

 private:
  GameAssetManager();

  AssetHelper defaultAsset_{1};
  AssetHelper itemAssetHelper_{1};
  std::unique_ptr<SkeletonHelper> bgSkeletonHelper_;
  bool loading_ = false;
  bool itemsLoaded_ = false;
  bool defaultsLoaded_ = false;
  std::function<void()> completion_;
  bool fontsLoaded_ = false;
  eng::asset::BatchLoader fontLoader_;
  eng::asset::BatchLoader soundLoader_;
  std::optional<eng::audio::SoundLibrary> soundLibrary_;
};

}  // namespace pairora
