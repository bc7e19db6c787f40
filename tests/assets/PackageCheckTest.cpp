// Checks the generated asset package against its catalogue and against the game's code: every
// picture a screen asks for must be in the atlas its loader reads, on every platform folder;
// every skeleton must build with all its pictures; fonts, sounds and files must be there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "LogCapture.h"
#include "OsScope.h"
#include "engine/asset/BatchLoader.h"
#include "engine/asset/Package.h"
#include "engine/audio/Sound.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/text/FontRegistry.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "game/toolkit/asset/SkeletonHelper.h"

using nlohmann::json;
using pairora::AssetFileName;
using pairora::AssetHelper;
using pairora::SkeletonHelper;

namespace {

const std::filesystem::path kPackage = PAIRORA_CHECK_PACKAGE_DIR;
const std::filesystem::path kCatalog = PAIRORA_CHECK_CATALOG;
const std::filesystem::path kGameSources = PAIRORA_CHECK_GAME_SOURCES;

const json& catalog() {
  static const json c = [] {
    std::ifstream in(kCatalog);
    return json::parse(in, nullptr, false);
  }();
  return c;
}

// The operating system names whose folders a file is read from.
std::vector<std::string> platformsFor(const std::string& file) {
  if (AssetFileName::parse(file).extension == "png") return {"Linux"};
  return {"Windows", "Linux", "iPhone OS"};
}

// The problems found, one a line, for the failure message.
std::string oneLineEach(const std::vector<std::string>& problems) {
  std::string all;
  for (const auto& p : problems) all += p + "\n";
  return all;
}

std::string frameName(const std::string& prefix, int i) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04d", i);
  return prefix + digits;
}

class PackageCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(catalog().is_object()) << "no readable catalogue at " << kCatalog;
    ASSERT_TRUE(std::filesystem::exists(kPackage / "manifest.json"))
        << "no generated package at " << kPackage;
    eng::package::setRoot(kPackage);
  }
  void TearDown() override { eng::package::setRoot({}); }

  // Loads one atlas file into a fresh helper; false when it never completes.
  static bool load(AssetHelper& helper, const std::string& file) {
    bool done = false;
    helper.loadAssets([&] { done = true; }, {file});
    eng::asset::pumpLoads();
    return done;
  }
};

}  // namespace

TEST_F(PackageCheck, EveryCataloguedPictureResolvesInItsAtlasOnEveryPlatform) {
  std::vector<std::string> problems;
  for (const json& atlas : catalog()["atlases"]) {
    const std::string file = atlas["file"];
    for (const std::string& os : platformsFor(file)) {
      OsScope scope(os);
      AssetHelper helper;
      LogCapture log;
      if (!load(helper, file)) {
        problems.push_back(file + " (" + os + "): cannot be loaded");
        continue;
      }
      const auto& store = helper.assetManager();
      for (const json& pic : atlas["pictures"]) {
        const std::string name = pic["name"];
        const std::string where = file + " (" + os + "): '" + name + "'";
        std::string stored = name;
        if (pic.contains("frames")) {
          const int n = pic["frames"];
          std::vector<std::string> expected, got;
          for (int i = 0; i < n; ++i) expected.push_back(frameName(name, i));
          for (const auto& t : helper.getTextures(name)) got.push_back(t->name());
          if (got != expected)
            problems.push_back(where + ": frames are " + std::to_string(got.size()) +
                               " textures, not " + name + "0000.." + expected.back());
          stored = frameName(name, 0);
        }
        eng::TexturePtr original = store.getTexture(stored);
        if (!original) {
          problems.push_back(where + ": not in the atlas");
          continue;
        }
        if (pic.contains("size")) {
          const int w = pic["size"][0], h = pic["size"][1];
          if (static_cast<int>(original->width()) != w || static_cast<int>(original->height()) != h)
            problems.push_back(where + ": " + std::to_string(static_cast<int>(original->width())) +
                               " x " + std::to_string(static_cast<int>(original->height())) +
                               " instead of " + std::to_string(w) + " x " + std::to_string(h));
        }
        for (const json& asked : pic.value("asked", json::array())) {
          auto t = helper.getTexture(asked.get<std::string>());
          if (!t || t->region() != original->region())
            problems.push_back(where + ": asked as '" + asked.get<std::string>() +
                               "' it does not resolve to it");
        }
        if (pic.value("pivot", false) && helper.getFramePivot(stored) == eng::Point(0, 0))
          problems.push_back(where + ": its frames carry no pivot");
      }
      for (const auto& line : log.lines) problems.push_back(file + " (" + os + "): " + line);
    }
  }
  EXPECT_TRUE(problems.empty()) << oneLineEach(problems);
}

TEST_F(PackageCheck, EverySkeletonBuildsWithAllItsPicturesAndAnimations) {
  std::vector<std::string> problems;
  for (const json& pkg : catalog()["skeletons"]) {
    const std::string file = pkg["file"];
    for (const std::string& os : platformsFor(file)) {
      OsScope scope(os);
      SkeletonHelper helper;
      LogCapture log;
      bool done = false;
      helper.loadAssets([&] { done = true; }, {file});
      eng::asset::pumpLoads();
      if (!done) {
        problems.push_back(file + " (" + os + "): cannot be loaded");
        for (const auto& line : log.lines) problems.push_back("  " + line);
        continue;
      }
      for (const json& arm : pkg["armatures"]) {
        const std::string name = arm["name"];
        auto armature = helper.factory().buildArmature(name, AssetFileName::parse(file).name);
        if (!armature) {
          problems.push_back(file + ": no armature '" + name + "'");
          continue;
        }
        for (const json& anim : arm.value("animations", json::array()))
          if (!armature->hasAnimation(anim))
            problems.push_back(file + ": '" + name + "' has no animation " + anim.dump());
        if (armature->numChildren() == 0)
          problems.push_back(file + ": '" + name + "' shows no picture");
      }
      for (const auto& line : log.lines) problems.push_back(file + " (" + os + "): " + line);
    }
  }
  EXPECT_TRUE(problems.empty()) << oneLineEach(problems);
}

TEST_F(PackageCheck, FontsSoundsAndFilesArePresent) {
  eng::FontRegistry fonts;
  LogCapture log;
  for (const json& f : catalog()["fonts"]["bitmap"]) {
    const std::string name = f["name"];
    EXPECT_TRUE(fonts.addBitmapFont(name, (kPackage / "fonts" / (name + ".fnt")).string())) << name;
    EXPECT_TRUE(fonts.find(name) && fonts.find(name)->hasGlyph(U'A')) << name;
  }
  for (const json& f : catalog()["fonts"]["truetype"]) {
    const std::string name = f["name"];
    EXPECT_TRUE(fonts.addTrueType(name, (kPackage / "fonts" / (name + ".ttf")).string())) << name;
  }
  for (const char* name : {"stroke", "plain", "namsan", "gamgi", "num_2", "kor"})
    EXPECT_TRUE(fonts.has(name)) << name;

  auto bytes = eng::package::readFile("/sound/sounds");
  ASSERT_TRUE(bytes) << "no sound library";
  std::string why;
  auto lib = eng::audio::SoundLibrary::parse(*bytes, &why);
  ASSERT_TRUE(lib) << why;
  for (const json& s : catalog()["sounds"]) {
    const std::string name = s["name"];
    const eng::audio::SoundEntry* entry = lib->find(name);
    if (!entry) {
      ADD_FAILURE() << "sound '" << name << "' is not in the library";
      continue;
    }
    EXPECT_EQ(entry->kind == eng::audio::SoundKind::Music, s["kind"] == "music") << name;
    auto sound = eng::audio::Sound::fromData(name, entry->kind, entry->data);
    ASSERT_TRUE(sound) << name;
    EXPECT_GT(sound->lengthMs(), 0) << name;
  }
  for (const json& f : catalog()["files"])
    EXPECT_TRUE(std::filesystem::is_regular_file(kPackage / f.get<std::string>())) << f;
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// The names written in the game's code: pictures asked of a loader, skeletons built, sounds
// played. Each must be found where that code's loader looks.
TEST_F(PackageCheck, EveryNameTheGameCodeAsksForIsInThePackage) {
  struct Use {
    std::string file;
    int line;
    std::string helper;  // the expression before getTexture, lower case
    std::string name;
  };
  std::vector<Use> pictures, armatures, sounds;
  const std::regex pictureCall(R"(([\w.>\-()]*?)(?:\.|->)getTextures?\(\s*"([^"]+)\"\s*[,)])");
  const std::regex costButton(R"(makeCostBtnTexture\(\s*([\w.>\-()*]+)\s*,\s*"([^"]+)\")");
  const std::regex armatureCall(R"(buildArmature\(\s*"([^"]+)\")");
  const std::regex soundCall(R"((?:playEffect|playBGM|findSound)\(\s*"([^"]+)\")");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kGameSources)) {
    const auto ext = entry.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    const std::string rel = std::filesystem::relative(entry.path(), kGameSources).string();
    if (rel.starts_with("toolkit/asset") || rel.starts_with("manager/media"))
      continue;  // the loaders themselves
    std::ifstream in(entry.path());
    std::string text;
    int lineNo = 0;
    while (std::getline(in, text)) {
      ++lineNo;
      auto lower = [](std::string s) {
        for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
      };
      for (std::sregex_iterator it(text.begin(), text.end(), pictureCall), end; it != end; ++it)
        pictures.push_back({rel, lineNo, lower((*it)[1]), (*it)[2]});
      for (std::sregex_iterator it(text.begin(), text.end(), costButton), end; it != end; ++it)
        pictures.push_back({rel, lineNo, lower((*it)[1]), (*it)[2]});
      for (std::sregex_iterator it(text.begin(), text.end(), armatureCall), end; it != end; ++it)
        armatures.push_back({rel, lineNo, "", (*it)[1]});
      for (std::sregex_iterator it(text.begin(), text.end(), soundCall), end; it != end; ++it)
        sounds.push_back({rel, lineNo, "", (*it)[1]});
    }
  }

  // Every atlas loaded once (on this machine's folder), with the classes its catalogue entry
  // names as its loaders.
  struct Atlas {
    std::string file;
    std::string loader;
    std::unique_ptr<AssetHelper> helper;
  };
  std::vector<Atlas> atlases;
  for (const json& a : catalog()["atlases"]) {
    Atlas atlas{a["file"], a.value("loader", ""), std::make_unique<AssetHelper>()};
    if (load(*atlas.helper, atlas.file)) atlases.push_back(std::move(atlas));
  }
  auto resolves = [](const Atlas& a, const std::string& name) {
    return a.helper->assetManager().getTexture(name) || !a.helper->getTextures(name).empty() ||
           [&] {
             LogCapture quiet;
             return a.helper->getTexture(name) != nullptr;
           }();
  };
  auto classOf = [](const std::string& file) {
    return std::filesystem::path(file).stem().string();
  };

  std::vector<std::string> problems;
  for (const Use& use : pictures) {
    // Which atlases the call reads: the shared ones when it names them, else those whose
    // catalogue entry names the calling class, else any.
    std::vector<const Atlas*> where;
    for (const Atlas& a : atlases) {
      const bool shared = a.file == "default_asset.png" || a.file == "item_new.png";
      if (use.helper.find("defaultasset") != std::string::npos) {
        if (a.file == "default_asset.png") where.push_back(&a);
      } else if (use.helper.find("itemassethelper") != std::string::npos) {
        if (a.file == "item_new.png") where.push_back(&a);
      } else if (!shared &&
                 std::regex_search(a.loader, std::regex("\\b" + classOf(use.file) + "\\b"))) {
        where.push_back(&a);
      }
    }
    if (where.empty())
      for (const Atlas& a : atlases) where.push_back(&a);
    const bool found = std::any_of(where.begin(), where.end(),
                                   [&](const Atlas* a) { return resolves(*a, use.name); });
    if (!found) {
      std::string files;
      for (const Atlas* a : where) files += (files.empty() ? "" : ", ") + a->file;
      problems.push_back(use.file + ":" + std::to_string(use.line) + ": picture '" + use.name +
                         "' is not in " + files);
    }
  }

  std::set<std::string> armatureNames;
  for (const json& pkg : catalog()["skeletons"])
    for (const json& arm : pkg["armatures"]) armatureNames.insert(arm["name"].get<std::string>());
  for (const Use& use : armatures)
    if (!armatureNames.count(use.name))
      problems.push_back(use.file + ":" + std::to_string(use.line) + ": skeleton '" + use.name +
                         "' is in no package");

  auto bytes = eng::package::readFile("/sound/sounds");
  auto lib = bytes ? eng::audio::SoundLibrary::parse(*bytes) : std::nullopt;
  for (const Use& use : sounds)
    if (!lib || !lib->find(use.name))
      problems.push_back(use.file + ":" + std::to_string(use.line) + ": sound '" + use.name +
                         "' is not in the library");

  EXPECT_TRUE(problems.empty()) << oneLineEach(problems);
  std::cout << "checked " << pictures.size() << " picture, " << armatures.size() << " skeleton and "
            << sounds.size() << " sound names in the game's code\n";
}

#ifdef PAIRORA_CHECK_GAME_BINARY
// Names built at run time (card faces, character frames, item keys) only show when the game
// asks for them: each page is opened headless and must not report a missing picture.
TEST_F(PackageCheck, EveryPageOpensWithoutAMissingPicture) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("pairora-pages-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream commands(dir / "commands");
    commands << R"({"cmd":"advance","seconds":8})"
             << "\n"
             << R"({"cmd":"tree"})"
             << "\n"
             << R"({"cmd":"quit"})"
             << "\n";
  }
  for (const char* page : {"title", "ready", "game", "bonus"}) {
    const std::filesystem::path err = dir / (std::string(page) + ".err");
    const std::string command =
        std::string("PAIRORA_DATA_DIR='") + dir.string() + "' '" + PAIRORA_CHECK_GAME_BINARY +
        "' --driver --seed 1 --open " + page + " --package '" + kPackage.string() + "' < '" +
        (dir / "commands").string() + "' > /dev/null 2> '" + err.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << page;
    std::ifstream in(err);
    std::string line;
    while (std::getline(in, line))
      if (line.find("no picture") != std::string::npos ||
          line.find("cannot load") != std::string::npos ||
          line.find("no armature") != std::string::npos ||
          line.find("cannot decode") != std::string::npos)
        ADD_FAILURE() << page << ": " << line;
  }
  std::filesystem::remove_all(dir);
}
#endif
