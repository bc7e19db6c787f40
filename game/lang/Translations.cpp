#include "game/lang/Translations.h"

#include <cctype>
#include <system_error>

#include "engine/core/Log.h"

namespace pairora {

namespace {

// A language code as a folder of locale/ names it: "ko", "pt_BR", "sr@latin".
bool isLanguageCode(const std::string& code) {
  if (code.empty() || code.size() > 16 || !std::isalpha(static_cast<unsigned char>(code[0])))
    return false;
  for (const char c : code)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '@') return false;
  return true;
}

}  // namespace

Translations& Translations::current() {
  static Translations translations;
  return translations;
}

void Translations::load(const std::filesystem::path& packageRoot) {
  clear();
  const std::filesystem::path locale = packageRoot / "locale";
  std::error_code ec;
  if (!std::filesystem::is_directory(locale, ec)) return;
  for (const auto& entry : std::filesystem::directory_iterator(locale, ec)) {
    const std::string code = entry.path().filename().string();
    if (!isLanguageCode(code) || code == SOURCE_LANGUAGE) continue;
    const auto file = entry.path() / "LC_MESSAGES" / (std::string(DOMAIN) + ".mo");
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    std::string error;
    auto catalog = eng::MessageCatalog::load(file.string(), &error);
    if (!catalog) {
      eng::log::warn("languages: " + error + "; the game does not offer " + code);
      continue;
    }
    add(code, std::move(*catalog));
  }
}

void Translations::add(const std::string& code, eng::MessageCatalog catalog) {
  catalogs_.insert_or_assign(code, std::move(catalog));
  // The map moves nothing on insertion, but the current one may have been replaced.
  const auto it = catalogs_.find(language_);
  catalog_ = it == catalogs_.end() ? nullptr : &it->second;
}

void Translations::clear() {
  catalogs_.clear();
  if (language_ != SOURCE_LANGUAGE) ++generation_;
  language_ = SOURCE_LANGUAGE;
  catalog_ = nullptr;
}

std::vector<std::string> Translations::languages() const {
  std::vector<std::string> out{SOURCE_LANGUAGE};
  for (const auto& [code, catalog] : catalogs_) out.push_back(code);
  return out;
}

bool Translations::has(const std::string& code) const {
  return code == SOURCE_LANGUAGE || catalogs_.count(code) > 0;
}

bool Translations::use(const std::string& code) {
  if (!has(code)) return false;
  if (code == language_) return true;
  language_ = code;
  const auto it = catalogs_.find(code);
  catalog_ = it == catalogs_.end() ? nullptr : &it->second;
  ++generation_;
  return true;
}

std::string Translations::text(std::string_view text) const {
  const std::string* found = catalog_ ? catalog_->find(text) : nullptr;
  return found ? *found : std::string(text);
}

std::string Translations::text(std::string_view context, std::string_view text) const {
  const std::string* found = catalog_ ? catalog_->find(context, text) : nullptr;
  return found ? *found : std::string(text);
}

std::string Translations::textIn(const std::string& code, std::string_view context,
                                 std::string_view text) const {
  const auto it = catalogs_.find(code);
  const std::string* found = it == catalogs_.end() ? nullptr : it->second.find(context, text);
  return found ? *found : std::string(text);
}

std::string Translations::languageName(const std::string& code) const {
  return textIn(code, LANGUAGE_NAME_CONTEXT, LANGUAGE_NAME);
}

std::string tr(std::string_view text) { return Translations::current().text(text); }

std::string trc(std::string_view context, std::string_view text) {
  return Translations::current().text(context, text);
}

std::string trf(std::string_view text, std::initializer_list<std::string> args) {
  return fillPlaces(Translations::current().text(text), std::vector<std::string>(args));
}

std::string fillPlaces(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  std::size_t next = 0;  // the argument a plain %s takes
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c != '%' || i + 1 == pattern.size()) {
      out.push_back(c);
      continue;
    }
    if (pattern[i + 1] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    if (pattern[i + 1] == 's') {
      if (next < args.size()) out += args[next];
      ++next;
      ++i;
      continue;
    }
    // %N$s: the N-th argument.
    std::size_t j = i + 1;
    std::size_t number = 0;
    while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])) &&
           number < 100) {
      number = number * 10 + static_cast<std::size_t>(pattern[j] - '0');
      ++j;
    }
    if (number > 0 && j + 1 < pattern.size() && pattern[j] == '$' && pattern[j + 1] == 's') {
      if (number <= args.size()) out += args[number - 1];
      i = j + 1;
      continue;
    }
    out.push_back(c);
  }
  return out;
}

}  // namespace pairora
