#include "game/conf/Settings.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "engine/store/SmallFile.h"

namespace pairora {

namespace {

Settings& installed() {
  static Settings settings;
  return settings;
}

std::string_view trim(std::string_view s) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool isAlnum(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

bool isDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool hasSpaceOrControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7F;
  });
}

bool isHttpUrl(std::string_view s) {
  std::string lower(s.substr(0, 8));
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  std::size_t rest = 0;
  if (lower.rfind("https://", 0) == 0) {
    rest = 8;
  } else if (lower.rfind("http://", 0) == 0) {
    rest = 7;
  } else {
    return false;
  }
  return s.size() > rest && s[rest] != '/' && !hasSpaceOrControl(s);
}

// The keys, for the message on an unknown one (which is never echoed: it may be a stray secret).
std::string knownKeysText();

std::string envName(std::string_view key) {
  std::string name = "PAIRORA_";
  for (char c : key) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// Every key with its member, in file order: the one list keys() and field() read.
struct Field {
  const char* key;
  std::string Settings::*member;
};
constexpr Field kFields[] = {
    {"parse_url", &Settings::parse_url},
    {"parse_app_id", &Settings::parse_app_id},
    {"parse_rest_key", &Settings::parse_rest_key},
    {"facebook_app_id", &Settings::facebook_app_id},
    {"graph_url", &Settings::graph_url},
    {"support_email", &Settings::support_email},
    {"facebook_url", &Settings::facebook_url},
    {"social_network_file", &Settings::social_network_file},
};
static_assert(std::size(kFields) == 8, "keys() returns one entry per field");

std::string knownKeysText() {
  std::string text;
  for (const Field& f : kFields) text += (text.empty() ? "" : ", ") + std::string(f.key);
  return text;
}

}  // namespace

const std::array<const char*, 8>& Settings::keys() {
  static const std::array<const char*, 8> names = [] {
    std::array<const char*, 8> n{};
    for (std::size_t i = 0; i < n.size(); ++i) n[i] = kFields[i].key;
    return n;
  }();
  return names;
}

std::string* Settings::field(std::string_view key) {
  for (const Field& f : kFields)
    if (key == f.key) return &(this->*f.member);
  return nullptr;
}

const std::string* Settings::field(std::string_view key) const {
  // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast): one lookup serves both overloads
  return const_cast<Settings*>(this)->field(key);
}

bool Settings::optional(std::string_view key) {
  return key == "facebook_url" || key == "social_network_file";
}

std::vector<std::string> Settings::missingKeys() const {
  std::vector<std::string> missing;
  for (const char* key : keys()) {
    if (field(key)->empty() && !optional(key)) missing.emplace_back(key);
  }
  return missing;
}

const Settings& Settings::current() { return installed(); }
void Settings::install(Settings settings) { installed() = std::move(settings); }

EnvLookup processEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

std::string validateSetting(std::string_view key, std::string_view value) {
  if (key == "parse_app_id" || key == "parse_rest_key") {
    if (value.size() != 40 || !isAlnum(value)) return "must be 40 letters or digits";
  } else if (key == "facebook_app_id") {
    if (value.size() != 15 || !isDigits(value)) return "must be 15 digits";
  } else if (key == "parse_url" || key == "graph_url" || key == "facebook_url") {
    if (!isHttpUrl(value)) return "must be an http:// or https:// address";
  } else if (key == "support_email") {
    const auto at = value.find('@');
    if (at == std::string_view::npos || at == 0 || at + 1 == value.size() ||
        hasSpaceOrControl(value)) {
      return "must be an e-mail address";
    }
  } else if (key == "social_network_file") {
    const bool control = std::any_of(value.begin(), value.end(), [](char c) {
      const auto u = static_cast<unsigned char>(c);
      return u < 0x20 || u == 0x7F;
    });
    if (control) return "must be a file name";
  } else {
    return "is not a known setting";
  }
  return {};
}

std::filesystem::path settingsFilePath(const EnvLookup& env) {
  if (auto named = env("PAIRORA_SETTINGS"); named && !named->empty()) return *named;
  if (auto xdg = env("XDG_CONFIG_HOME"); xdg && !xdg->empty()) {
    return std::filesystem::path(*xdg) / "pairora" / "settings.conf";
  }
  const auto home = env("HOME");
  return std::filesystem::path(home ? *home : std::string(".")) / ".config" / "pairora" /
         "settings.conf";
}

SettingsResult parseSettingsText(std::string_view text, const std::string& fileName) {
  if (text.rfind("\xFF\xFE", 0) == 0 || text.rfind("\xFE\xFF", 0) == 0) {
    return {std::nullopt, fileName + ": is UTF-16 text; save it as UTF-8", {}};
  }
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.remove_prefix(3);  // UTF-8 byte-order mark

  Settings settings;
  int firstLine[std::size(kFields)] = {};
  int lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    // A line ends at LF, CR LF or a lone CR.
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trim(text.substr(start, end - start));
    start = end;
    if (start < text.size() && text[start] == '\r') ++start;
    if (start < text.size() && text[start] == '\n') ++start;
    ++lineNumber;
    if (line.empty() || line.front() == '#') continue;

    const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) {
      return {std::nullopt, where + "expected \"key = value\"", {}};
    }
    const std::string_view key = trim(line.substr(0, eq));
    const std::string_view value = trim(line.substr(eq + 1));
    std::size_t index = 0;
    while (index < std::size(kFields) && key != kFields[index].key) ++index;
    if (index == std::size(kFields)) {
      return {std::nullopt, where + "unknown key (the keys are " + knownKeysText() + ")", {}};
    }
    if (firstLine[index] != 0) {
      return {std::nullopt,
              where + std::string(key) + " is set twice (first on line " +
                  std::to_string(firstLine[index]) + ")",
              {}};
    }
    firstLine[index] = lineNumber;
    if (!value.empty()) {
      if (auto why = validateSetting(key, value); !why.empty()) {
        return {std::nullopt, where + std::string(key) + " " + why, {}};
      }
    }
    settings.*kFields[index].member = std::string(value);
  }
  return {settings, {}, {}};
}

std::vector<SettingsFile> settingsFiles(const EnvLookup& env) {
  if (auto named = env("PAIRORA_SETTINGS"); named && !named->empty()) {
    return {SettingsFile{*named, true, false}};
  }
  std::vector<SettingsFile> files{SettingsFile{settingsFilePath(env), false, false}};
  // The base directory specification: a colon-separated list, relative entries ignored.
  const std::string dirs = env("XDG_CONFIG_DIRS").value_or("");
  std::size_t start = 0;
  bool any = false;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    const std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && dir.front() == '/') {
      files.push_back({std::filesystem::path(dir) / "pairora" / "settings.conf", false, true});
      any = true;
    }
    start = end + 1;
  }
  if (!any) files.push_back({"/etc/xdg/pairora/settings.conf", false, true});
  return files;
}

SettingsResult loadSettings(const EnvLookup& env) {
  SettingsResult result{Settings{}, {}, {}};
  for (const SettingsFile& place : settingsFiles(env)) {
    const eng::SmallFile file = eng::readSmallFile(place.path, kMaxSettingsFileBytes);
    switch (file.outcome) {
      case eng::SmallFile::Outcome::Read: {
        SettingsResult read = parseSettingsText(file.text, place.path.string());
        if (!read.settings) return read;
        for (const char* key : Settings::keys()) {
          std::string& mine = *result.settings->field(key);
          if (mine.empty()) mine = *read.settings->field(key);
        }
        if (!place.machine && (file.mode & 0044) != 0) {
          char mode[8];
          std::snprintf(mode, sizeof mode, "%04o", file.mode & 07777u);
          result.warnings.push_back(place.path.string() + " can be read by other users (mode " +
                                    mode + "); it holds the backend keys: chmod 600 it");
        }
        break;
      }
      case eng::SmallFile::Outcome::Missing:
        if (place.named) {
          return {std::nullopt,
                  place.path.string() + ": no such settings file (named by PAIRORA_SETTINGS)",
                  {}};
        }
        break;
      case eng::SmallFile::Outcome::NotRegular:
      case eng::SmallFile::Outcome::TooLarge:
      case eng::SmallFile::Outcome::Unreadable:
        return {std::nullopt, place.path.string() + ": " + file.reason, {}};
    }
  }

  for (const char* key : Settings::keys()) {
    const std::string variable = envName(key);
    const auto value = env(variable.c_str());
    if (!value || value->empty()) continue;
    if (auto why = validateSetting(key, *value); !why.empty()) {
      return {std::nullopt, "environment variable " + variable + " " + why, {}};
    }
    *result.settings->field(key) = *value;
  }
  return result;
}

}  // namespace pairora
