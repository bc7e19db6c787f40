#pragma once
// The languages the game speaks and the one it speaks now. The game's texts are written in
// English in the code, each wrapped where it is shown: tr("Exit the game?"). Every other language
// is a gettext catalog of the asset package (locale/<code>/LC_MESSAGES/pairora.mo, compiled from
// po/<code>.po by the build), so a language is added by a translator without a change of code;
// README "Languages" tells how.
//
// A text the current catalog does not translate is shown as written (in English), never empty.
// Texts are looked up when a screen is built, so a change of language shows as each screen is
// built again (the settings window reopens the page it was opened over).
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/MessageCatalog.h"

namespace pairora {

class Translations {
 public:
  // The language of the texts in the code; it needs no catalog.
  static constexpr const char* SOURCE_LANGUAGE = "en";
  static constexpr const char* DOMAIN = "pairora";

  static Translations& current();

  // Reads every catalog of the package folder's locale/ (a damaged one is left out with a
  // warning) and goes back to the source language.
  void load(const std::filesystem::path& packageRoot);
  // A catalog of `code` from memory (tests).
  void add(const std::string& code, eng::MessageCatalog catalog);
  // Only the source language again.
  void clear();

  // The source language first, then the catalogs' codes in order.
  std::vector<std::string> languages() const;
  bool has(const std::string& code) const;
  // Speaks `code` from now on; false, and nothing changes, without a catalog for it.
  bool use(const std::string& code);
  const std::string& language() const { return language_; }
  // Grows by one at every change of language.
  std::uint64_t generation() const { return generation_; }

  // The translation of `text` in the current language, else `text` itself.
  std::string text(std::string_view text) const;
  std::string text(std::string_view context, std::string_view text) const;
  // The same in a given language.
  std::string textIn(const std::string& code, std::string_view context,
                     std::string_view text) const;
  // The language's name in its own words ("English", "한국어"): its catalog's translation of
  // LANGUAGE_NAME.
  std::string languageName(const std::string& code) const;

 private:
  std::map<std::string, eng::MessageCatalog> catalogs_;
  std::string language_ = SOURCE_LANGUAGE;
  const eng::MessageCatalog* catalog_ = nullptr;  // of language_, null for the source language
  std::uint64_t generation_ = 0;
};

// The text in the player's language.
std::string tr(std::string_view text);
// The same for a text whose translation depends on where it is shown (msgctxt).
std::string trc(std::string_view context, std::string_view text);
// The text in the player's language with its places filled: "%s" takes the next argument,
// "%1$s" the first (a translation may reorder them), "%%" is a percent sign. Arguments are
// texts; numbers are written by the caller (StringHelper::getDigitString groups them).
std::string trf(std::string_view text, std::initializer_list<std::string> args);
// The filling alone, for a pattern already translated. A place without an argument stays empty.
std::string fillPlaces(std::string_view pattern, const std::vector<std::string>& args);
// Marks a text for translation where it is stored (a catalog table) and translated later, where
// it is shown, with tr(). It changes nothing.
constexpr const char* N_(const char* text) { return text; }
// The same for a text with a context.
constexpr const char* NC_(const char* /*context*/, const char* text) { return text; }

// What each catalog translates with its language's own name.
inline constexpr const char* LANGUAGE_NAME_CONTEXT = "language name";
inline constexpr const char* LANGUAGE_NAME = NC_("language name", "English");

}  // namespace pairora
