#pragma once
// Deployment settings: the backend endpoint and keys, the Facebook application id, the Graph
// endpoint and the support address. They come from a settings file and the environment, never
// from source, and their values are never written to a log or the driver trace.
//
// File: $PAIRORA_SETTINGS, else $XDG_CONFIG_HOME/pairora/settings.conf, else
// ~/.config/pairora/settings.conf. UTF-8 text (a byte-order mark is accepted), lines ending in
// LF, CR LF or CR: "key = value", "#" comment lines and blank lines; each key at most once.
// Only a regular file of at most kMaxSettingsFileBytes is read. Environment variables
// PAIRORA_<KEY in capitals> override the file. An empty value counts as not set.
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pairora {

struct Settings {
  std::string parse_url;
  std::string parse_app_id;
  std::string parse_rest_key;
  std::string facebook_app_id;
  std::string graph_url;
  std::string support_email;

  // Every key, in file order.
  static const std::array<const char*, 6>& keys();
  // The member a key names, or null for an unknown key.
  std::string* field(std::string_view key);
  const std::string* field(std::string_view key) const;
  // The keys that have no value.
  std::vector<std::string> missingKeys() const;

  // The settings the application runs with (empty until install).
  static const Settings& current();
  static void install(Settings settings);
};

// Looks an environment variable up; none when unset.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
EnvLookup processEnvironment();

struct SettingsResult {
  std::optional<Settings> settings;   // none when refused
  std::string error;                  // why it was refused: names the file and line, never a value
  std::vector<std::string> warnings;  // accepted, but worth saying (a file others can read)
};

// A settings file holds six short lines; anything larger is not one.
inline constexpr std::size_t kMaxSettingsFileBytes = 64 * 1024;

// Why a value is not acceptable for the key, or empty when it is.
std::string validateSetting(std::string_view key, std::string_view value);

// The file the settings are read from.
std::filesystem::path settingsFilePath(const EnvLookup& env);

// Reads settings text; fileName only serves the messages.
SettingsResult parseSettingsText(std::string_view text, const std::string& fileName);

// The file (absent is fine unless PAIRORA_SETTINGS names it), then the environment on top. A
// path that is not a regular file, too large or cannot be read is refused with the cause.
SettingsResult loadSettings(const EnvLookup& env);

}  // namespace pairora
