#pragma once
// The languages the package speaks besides English (the language of the texts in the game's code
// and of the pictures' names): the compiled message catalogs of po/ (msgfmt's .mo files), given
// with --languages DIR as DIR/<code>.mo. The generator copies each into the package, where the
// game reads it (locale/<code>/LC_MESSAGES/pairora.mo), and draws every picture that carries
// words once more per language, with the words of that language's catalog, under the picture's
// name with the language added ("ok_btn@ko", "chargeBtn@ko.png": localizedName).
#include <string>
#include <string_view>
#include <vector>

#include "engine/text/MessageCatalog.h"

namespace gen {

class Package;

struct Language {
  std::string code;
  std::string moFile;
  eng::MessageCatalog catalog;
};

// Reads every DIR/<code>.mo, in code order; a damaged one is a problem of the run.
void loadLanguages(const std::string& dir, std::vector<std::string>& problems);
const std::vector<Language>& languages();

// The picture name of a language's copy (as the game's AssetHelper::localizedName).
std::string localizedName(const std::string& name, const std::string& code);
// The words in a language: the catalog's translation, else the English words themselves.
std::string translate(const Language& language, std::string_view text);

// Copies the catalogs into the package's locale folder.
void writeLanguages(Package& pkg, const std::string& domain);

}  // namespace gen
