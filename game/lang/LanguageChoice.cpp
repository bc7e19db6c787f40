#include "game/lang/LanguageChoice.h"

#include <algorithm>

#include "game/lang/Translations.h"

namespace pairora {

std::string localeLanguage(const std::function<std::optional<std::string>(const char*)>& getenv) {
  std::string locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const auto value = getenv(name);
    if (value && !value->empty()) {
      locale = *value;
      break;
    }
  }
  if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return {};
  // language[_territory][.codeset][@modifier]
  const std::size_t modifier = locale.find('@');
  std::string language = locale.substr(0, std::min(locale.find_first_of("_."), modifier));
  if (modifier != std::string::npos) language += locale.substr(modifier);
  return language;
}

std::string chooseLanguage(const Translations& translations, const LanguageChoice& choice) {
  for (const std::optional<std::string>& wanted : {choice.option, choice.stored}) {
    if (wanted && translations.has(*wanted)) return *wanted;
  }
  if (translations.has(choice.locale)) return choice.locale;
  // "sr@latin" without a catalog of its own may still have one of its language.
  std::string plain = choice.locale.substr(0, choice.locale.find('@'));
  if (translations.has(plain)) return plain;
  return Translations::SOURCE_LANGUAGE;
}

}  // namespace pairora
