// The game's languages: which one a run speaks (the command line, the player's choice, the
// system's locale), the places of a translated text, the built package's catalogs with the
// names of their languages, and the pictures with words, found in the language spoken.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/asset/BatchLoader.h"
#include "engine/asset/Package.h"
#include "game/lang/LanguageChoice.h"
#include "game/lang/Translations.h"
#include "game/toolkit/asset/AssetHelper.h"
#include "tests/lang/SpeakScope.h"

namespace pairora {
namespace {

TEST(Language, TheLocaleOfMessagesByPosixOrder) {
  using Env = std::map<std::string, std::string>;
  const std::pair<Env, std::string> cases[] = {
      {{}, ""},
      {{{"LANG", "ko_KR.UTF-8"}}, "ko"},
      {{{"LANG", "en_US.UTF-8"}}, "en"},
      {{{"LANG", "C.UTF-8"}}, ""},
      {{{"LANG", "POSIX"}}, ""},
      {{{"LANG", "ko"}}, "ko"},
      {{{"LANG", "sr_RS@latin"}}, "sr@latin"},
      {{{"LANG", "ko_KR.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, "en"},  // messages win
      {{{"LC_MESSAGES", "en_GB"}, {"LC_ALL", "ko_KR.UTF-8"}}, "ko"},      // all wins over both
      {{{"LC_ALL", ""}, {"LANG", "ko_KR.UTF-8"}}, "ko"},                  // an empty one is none
      {{{"LC_ALL", "C"}, {"LANG", "ko_KR.UTF-8"}}, ""},
  };
  for (const auto& [env, language] : cases) {
    const auto lookup = [&env = env](const char* name) -> std::optional<std::string> {
      const auto it = env.find(name);
      return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    EXPECT_EQ(localeLanguage(lookup), language) << (env.empty() ? "" : env.begin()->second);
  }
}

TEST(Language, TheCommandLineThenThePlayersChoiceThenTheLocaleThenEnglish) {
  Translations translations;
  translations.add("ko", eng::MessageCatalog());
  translations.add("sr", eng::MessageCatalog());
  struct Case {
    LanguageChoice choice;
    std::string spoken;
  };
  const Case cases[] = {
      {{std::nullopt, std::nullopt, ""}, "en"},
      {{std::nullopt, std::nullopt, "ko"}, "ko"},        // Korean for ko*
      {{std::nullopt, std::nullopt, "fr"}, "en"},        // English for a language without catalog
      {{std::nullopt, std::nullopt, "sr@latin"}, "sr"},  // the language of a variant
      {{std::nullopt, "en", "ko"}, "en"},                // the player's choice over the locale
      {{std::nullopt, "fr", "ko"}, "ko"},                // a choice the package cannot speak
      {{"ko", "en", "en"}, "ko"},                        // the command line over both
      {{"fr", "ko", "en"}, "ko"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(chooseLanguage(translations, c.choice), c.spoken)
        << c.choice.option.value_or("-") << " " << c.choice.stored.value_or("-") << " "
        << c.choice.locale;
}

TEST(Language, PlacesAreFilledInOrderOrByNumber) {
  const std::vector<std::string> args = {"4", "Rapa"};
  const std::pair<const char*, const char*> cases[] = {
      {"Level %s and up", "Level 4 and up"},
      {"+%s%%", "+4%"},
      {"%2$s Lv.%1$s", "Rapa Lv.4"},  // a translation may reorder its places
      {"%s %s %s", "4 Rapa "},        // a place without an argument stays empty
      {"%9$s|%d|%", "|%d|%"},         // anything but %s and %N$s is left as it is
      {"100%", "100%"},
  };
  for (const auto& [pattern, filled] : cases)
    EXPECT_EQ(fillPlaces(pattern, args), filled) << pattern;
}

TEST(Language, ThePackageSpeaksEnglishAndKoreanEachNamedInItsOwnWords) {
  Translations translations;
  translations.load(PAIRORA_DEFAULT_PACKAGE_DIR);
  EXPECT_EQ(translations.languages(), (std::vector<std::string>{"en", "ko"}));
  EXPECT_EQ(translations.language(), "en");
  EXPECT_EQ(translations.languageName("en"), "English");
  EXPECT_EQ(translations.languageName("ko"), "한국어");
  EXPECT_EQ(translations.text("Not enough hearts."), "Not enough hearts.");
  EXPECT_FALSE(translations.use("fr"));
  EXPECT_EQ(translations.language(), "en");
  const auto before = translations.generation();
  EXPECT_TRUE(translations.use("ko"));
  EXPECT_GT(translations.generation(), before);
  EXPECT_EQ(translations.text("Not enough hearts."), "하트가 부족합니다");
  EXPECT_EQ(translations.text("A text no catalog has"), "A text no catalog has");
  EXPECT_EQ(translations.text(LANGUAGE_NAME_CONTEXT, LANGUAGE_NAME), "한국어");
}

TEST(Language, APictureWithWordsIsFoundInTheLanguageSpoken) {
  EXPECT_EQ(AssetHelper::localizedName("ok_btn", "ko"), "ok_btn@ko");
  EXPECT_EQ(AssetHelper::localizedName("readyBtn_new.png", "ko"), "readyBtn_new@ko.png");
  EXPECT_EQ(AssetHelper::localizedName(".png", "ko"), ".png@ko");

  eng::package::setRoot(PAIRORA_DEFAULT_PACKAGE_DIR);
  AssetHelper shared;
  bool loaded = false;
  shared.loadAssets([&] { loaded = true; }, {"default_asset.png"});
  for (int i = 0; i < 100 && !loaded; ++i) eng::asset::pumpLoads();
  ASSERT_TRUE(loaded);
  const auto name = [&](const std::string& asked) {
    const auto texture = shared.getTexture(asked);
    return texture ? texture->name() : std::string("(none)");
  };
  EXPECT_EQ(name("ok_btn"), "ok_btn");
  EXPECT_EQ(name("mid_coin"), "mid_coin");
  {
    test::SpeakScope korean("ko");
    EXPECT_EQ(name("ok_btn"), "ok_btn@ko");
    EXPECT_EQ(name("bonus_btn"), "bonus_btn@ko");
    EXPECT_EQ(name("mid_coin"), "mid_coin") << "a picture without words is the same";
  }
  EXPECT_EQ(name("ok_btn"), "ok_btn");
  shared.dispose();
  eng::package::setRoot({});
}

}  // namespace
}  // namespace pairora
