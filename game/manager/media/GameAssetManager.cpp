#include "game/manager/media/GameAssetManager.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/asset/Package.h"
#include "engine/core/Log.h"
#include "engine/text/FontRegistry.h"
#include "game/conf/EmbeddedAsset.h"
#include "game/lang/Translations.h"
#include "game/manager/media/SystemFonts.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/toolkit/asset/PackageRoot.h"

namespace pairora {
namespace {

struct TrueTypeFile {
  const char* name;
  const char* path;
};

// The faces text fields ask for besides the bitmap fonts.
constexpr TrueTypeFile kTrueTypeFaces[] = {
    {"namsan", "/fonts/namsan.ttf"},
    {"gamgi", "/fonts/gamgi.ttf"},
    {"num_2", "/fonts/num_2.ttf"},
    {"kor", "/fonts/kor.ttf"},
};

std::string filePath(const std::string& packagePath) {
  auto p = eng::package::resolve(packagePath);
  return p ? p->string() : std::string();
}

bool inPackage(const std::string& packagePath) {
  const auto p = eng::package::resolve(packagePath);
  std::error_code ec;
  return p && std::filesystem::exists(*p, ec);
}

}  // namespace

GameAssetManager& GameAssetManager::current() {
  static GameAssetManager instance;
  return instance;
}

GameAssetManager::GameAssetManager() { PackageRoot::ensureDefault(); }

SkeletonHelper& GameAssetManager::bgSkeletonHelper() {
  if (!bgSkeletonHelper_) bgSkeletonHelper_ = std::make_unique<SkeletonHelper>(1);
  return *bgSkeletonHelper_;
}

std::string GameAssetManager::bitmapFontFile(const std::string& name) {
  std::string plain = name == "stroke" ? EmbeddedAsset::xml_stroke : EmbeddedAsset::xml_plain;
  const std::string& language = Translations::current().language();
  if (language == Translations::SOURCE_LANGUAGE) return plain;
  const std::string own = "/fonts/" + AssetHelper::localizedName(name, language) + ".fnt";
  return eng::package::resolve(own) ? own : plain;
}

void GameAssetManager::useLanguageFonts() {
  eng::FontRegistry& registry = eng::fonts();
  for (const char* name : {"stroke", "plain"}) {
    const std::string path = filePath(bitmapFontFile(name));
    if (path.empty() || !registry.addBitmapFont(name, path))
      eng::log::warn("fonts: the " + std::string(name) + " font of the language " +
                     Translations::current().language() + " cannot be read");
  }
}

void GameAssetManager::loadFonts(std::function<void()> completion) {
  fontLoader_.clear();
  fontLoader_.add(bitmapFontFile("stroke"), "stroke");
  fontLoader_.add(bitmapFontFile("plain"), "plain");
  // A face the package leaves out (an installed game on a system with the same fonts) comes
  // from the system's copy; the package's own wins where it has one.
  std::vector<std::pair<std::string, std::filesystem::path>> fromSystem;
  for (const auto& face : kTrueTypeFaces) {
    if (inPackage(face.path)) {
      fontLoader_.add(face.path, face.name);
    } else if (auto system = SystemFont::find(face.name)) {
      fromSystem.emplace_back(face.name, *system);
    } else {
      const auto expected = SystemFont::pathOf(face.name);
      eng::log::warn("fonts: the package has no " + std::string(face.path) +
                     (expected.empty() ? std::string()
                                       : " and the system no " + expected.string() +
                                             " (Debian package fonts-nanum)"));
    }
  }
  fontLoader_.start([this, fromSystem = std::move(fromSystem), done = std::move(completion)] {
    eng::FontRegistry& registry = eng::fonts();
    for (const auto& [name, path] : fromSystem) {
      if (!registry.addTrueType(name, path.string()))
        eng::log::warn("fonts: cannot read " + path.string());
    }
    for (const auto& f : fontLoader_.files()) {
      if (!f.ok) {
        eng::log::warn("fonts: cannot read " + f.url + " (" + f.error + ")");
        continue;
      }
      if (f.name == "stroke" || f.name == "plain")
        registry.addBitmapFont(f.name, filePath(f.url));
      else
        registry.addTrueType(f.name, filePath(f.url));
    }
    // Text the bitmap fonts cannot show (Korean) is drawn with this face.
    if (registry.has("num_2")) registry.setFallback("num_2");
    fontLoader_.clear();
    fontsLoaded_ = true;
    if (done) done();
  });
}

void GameAssetManager::loadSounds(std::function<void()> completion) {
  soundLoader_.clear();
  soundLoader_.add("/sound/sounds", "sounds");
  soundLoader_.start([this, done = std::move(completion)] {
    const eng::asset::LoadedFile* file = soundLoader_.get("sounds");
    std::string why = file ? file->error : "not queued";
    std::optional<eng::audio::SoundLibrary> lib;
    if (file && file->ok) lib = eng::audio::SoundLibrary::parse(file->bytes, &why);
    soundLoader_.clear();
    if (!lib) {
      eng::log::error("sounds: cannot load the sound library /sound/sounds: " + why);
      return;
    }
    soundLibrary_ = std::move(lib);
    if (done) done();
  });
}

void GameAssetManager::loadBG_2() {
  bgSkeletonHelper().loadAssets({}, {"title_bg.png", "night_bg.png"});
}

void GameAssetManager::loadAssets(std::function<void()> completion) {
  if (loadComplete()) {
    if (completion) completion();
    return;
  }
  completion_ = std::move(completion);
  if (loading_) return;  // the loading under way calls the latest completion
  loading_ = true;
  itemsLoaded_ = defaultsLoaded_ = false;
  auto finish = [this] {
    if (!loadComplete()) return;
    loading_ = false;
    if (auto done = std::move(completion_)) {
      completion_ = nullptr;
      done();
    }
  };
  itemAssetHelper_.loadAssets(
      [this, finish] {
        itemsLoaded_ = true;
        finish();
      },
      {"item_new.png"});
  defaultAsset_.loadAssets(
      [this, finish] {
        defaultsLoaded_ = true;
        finish();
      },
      {"default_asset.png"});
}

void GameAssetManager::reset() {
  defaultAsset_.dispose();
  itemAssetHelper_.dispose();
  if (bgSkeletonHelper_) bgSkeletonHelper_->dispose();
  bgSkeletonHelper_.reset();
  loading_ = itemsLoaded_ = defaultsLoaded_ = false;
  completion_ = nullptr;
  fontsLoaded_ = false;
  fontLoader_.clear();
  soundLoader_.clear();
  soundLibrary_.reset();
}

}  // namespace pairora
