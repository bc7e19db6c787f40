// Every page and window in each language, as a player of that language sees them: the real
// executable under the driver, English picked by the command line over a Korean locale, Korean
// by the locale alone. A text or a picture of the other language fails the look: in English any
// Hangul, or a picture's Korean copy ("ok_btn@ko"); in Korean an English text of the game (one
// its Korean catalog translates otherwise), an English word the game does not keep in Korean,
// or a picture that has a Korean copy shown without it; and in either a text whose places were
// left unfilled ("%s"). Screenshots of each at 1280x720 and
// 2560x1080 are kept under shots/languages/.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/text/MessageCatalog.h"
#include "engine/text/Utf8.h"
#include "tests/game/DriverSession.h"
#include "tests/screen/Scenes.h"

namespace screen {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using pairora::test::DriverSession;
using pairora::test::DriverTree;

struct Look {
  std::string language;
  int width, height;
  std::string name() const {
    return language + "-" + std::to_string(width) + "x" + std::to_string(height);
  }
};

const fs::path kPackage = PAIRORA_PACKAGE;

bool hasHangul(const std::string& text) {
  for (const char32_t c : eng::utf8::decode(text))
    if ((c >= 0xAC00 && c <= 0xD7A3) || (c >= 0x1100 && c <= 0x11FF) ||
        (c >= 0x3130 && c <= 0x318F))
      return true;
  return false;
}

// The pictures that have a Korean copy in the package's atlases, by the name of the original.
const std::set<std::string>& picturesWithKoreanCopies() {
  static const std::set<std::string> names = [] {
    std::set<std::string> out;
    const std::regex copy(R"(name="([^"]*)@ko(\.png)?")");
    for (const char* folder : {"png", "atf.e"}) {
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(kPackage / folder, ec)) {
        if (e.path().extension() != ".xml") continue;
        std::ifstream in(e.path());
        const std::string xml((std::istreambuf_iterator<char>(in)), {});
        for (std::sregex_iterator m(xml.begin(), xml.end(), copy), end; m != end; ++m)
          out.insert((*m)[1].str() + (*m)[2].str());
      }
    }
    return out;
  }();
  return names;
}

// The texts of the game that Korean writes otherwise, as patterns ("Level %s and up" matches
// "Level 4 and up").
const std::vector<std::regex>& englishTexts() {
  static const std::vector<std::regex> patterns = [] {
    std::vector<std::regex> out;
    std::string why;
    const auto catalog = eng::MessageCatalog::load(
        (kPackage / "locale" / "ko" / "LC_MESSAGES" / "pairora.mo").string(), &why);
    EXPECT_TRUE(catalog) << why;
    if (!catalog) return out;
    catalog->forEachEntry([&](const std::string& original, const std::string& translation) {
      const std::string text = original.substr(original.find('\x04') + 1);
      if (text == translation || text.size() < 3) return;
      std::string pattern;
      for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's') {
          pattern += ".*";
          ++i;
        } else if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == '%') {
          pattern += "%";
          ++i;
        } else if (std::string("\\^$.|?*+()[]{}").find(text[i]) != std::string::npos) {
          pattern += std::string("\\") + text[i];
        } else {
          pattern += text[i];
        }
      }
      out.emplace_back(pattern);
    });
    return out;
  }();
  return patterns;
}

// English words Korean keeps: the game's abbreviations, the brand and the network's name, and
// "Level" of its own "Level 4부터".
const std::set<std::string> kKeptInKorean = {"Lv", "MAX", "XP", "Facebook", "Pairora", "Level"};

std::vector<std::string> latinWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : text + " ") {
    if (std::isalpha(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128) {
      word += c;
    } else {
      if (word.size() >= 2) words.push_back(word);
      word.clear();
    }
  }
  return words;
}

class LanguageWalkTest : public ::testing::TestWithParam<Look> {
 protected:
  // What of the other language the tree shows, one line each.
  static std::vector<std::string> otherLanguage(const DriverTree& tree, const std::string& lang) {
    std::vector<std::string> out;
    for (const auto& [id, n] : tree.nodes) {
      if (!n.visible) continue;
      const std::string what = n.type + " " + (n.name.empty() ? "" : "'" + n.name + "' ");
      if (std::regex_search(n.text, std::regex(R"(%[0-9]*\$?s)")))
        out.push_back(what + "text \"" + n.text + "\" with a place left unfilled");
      if (lang == "en") {
        if (hasHangul(n.text)) out.push_back(what + "text \"" + n.text + "\"");
        if (n.texture.find("@ko") != std::string::npos)
          out.push_back(what + "picture " + n.texture);
        continue;
      }
      if (picturesWithKoreanCopies().count(n.texture))
        out.push_back(what + "picture " + n.texture + " (its Korean copy not shown)");
      if (n.text.empty()) continue;
      for (const std::regex& english : englishTexts())
        if (std::regex_search(n.text, english)) {
          out.push_back(what + "English text \"" + n.text + "\"");
          break;
        }
      for (const std::string& word : latinWords(n.text))
        if (!kKeptInKorean.count(word)) out.push_back(what + "English word " + word);
    }
    return out;
  }

  // Fails on what the tree shows of the other language; keeps a screenshot.
  static void look(DriverSession& driver, const Look& shape, const std::string& scene) {
    const DriverTree tree = driver.tree();
    ASSERT_FALSE(tree.nodes.empty()) << scene;
    for (const std::string& line : otherLanguage(tree, shape.language))
      ADD_FAILURE() << shape.name() << " " << scene << ": " << line;
    const fs::path dir = fs::path(PAIRORA_SHOTS_DIR) / "languages" / shape.name();
    fs::create_directories(dir);
    driver.shot(dir / (scene + ".png"));
  }
};

TEST_P(LanguageWalkTest, EveryPageAndWindowSpeaksOnlyItsLanguage) {
  const Look shape = GetParam();
  ASSERT_FALSE(picturesWithKoreanCopies().empty()) << "no Korean pictures in " << kPackage;
  ASSERT_FALSE(englishTexts().empty());
  const std::vector<Scene> all = scenes();
  ASSERT_GT(all.size(), 5u) << "the executable names no windows";
  for (const Scene& scene : all) {
    SCOPED_TRACE(shape.name() + " " + scene.name);
    const fs::path data = fs::path(PAIRORA_SHOTS_DIR) / "languages" / "data" / shape.name();
    fs::remove_all(data);
    std::vector<std::string> args = {
        PAIRORA_BINARY, "--driver",
        "--seed",       "1",
        "--size",       std::to_string(shape.width) + "x" + std::to_string(shape.height)};
    // English by the command line over a Korean system; Korean by the system's locale.
    if (shape.language == "en") args.insert(args.end(), {"--language", "en"});
    args.insert(args.end(), scene.args.begin(), scene.args.end());
    DriverSession driver(args, {{"LANG", "ko_KR.UTF-8"},
                                {"LC_ALL", ""},
                                {"LC_MESSAGES", ""},
                                {"PAIRORA_DATA_DIR", data.string()},
                                {"PAIRORA_SOCIAL_NETWORK_FILE", PAIRORA_DEV_PROFILE}});
    ASSERT_TRUE(driver.running());
    driver.advance(scene.seconds);
    look(driver, shape, scene.name);
    if (scene.tapped.empty()) continue;
    const auto target = driver.tree().named(scene.tapped);
    ASSERT_TRUE(target) << "no " << scene.tapped;
    driver.tap(*target);
    driver.advance(0.5);
    look(driver, shape, scene.afterTap);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageWalkTest,
                         ::testing::Values(Look{"en", 1280, 720}, Look{"ko", 1280, 720},
                                           Look{"en", 2560, 1080}, Look{"ko", 2560, 1080}),
                         [](const ::testing::TestParamInfo<Look>& param) {
                           std::string name = param.param.name();
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace screen
