#pragma once
// Which language the game starts in: the one the command line names (--language), else the one
// the player chose in the settings window (kept in the local store), else the system's locale,
// as long as the game has a catalog for it; else English.
#include <functional>
#include <optional>
#include <string>

namespace pairora {

class Translations;

// The language of the locale the environment sets for messages: LC_ALL, else LC_MESSAGES, else
// LANG, the first that is set and not empty (POSIX's order), cut to its language part ("ko" of
// "ko_KR.UTF-8", "sr@latin" of "sr_RS@latin"). Empty for "C", "POSIX" and no locale at all.
std::string localeLanguage(const std::function<std::optional<std::string>(const char*)>& getenv);

struct LanguageChoice {
  std::optional<std::string> option;  // --language
  std::optional<std::string> stored;  // the player's choice in the local store
  std::string locale;                 // localeLanguage()
};

// The code to speak of those the translations have (see the top of this file).
std::string chooseLanguage(const Translations& translations, const LanguageChoice& choice);

}  // namespace pairora
