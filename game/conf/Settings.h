#pragma once
// Deployment settings: the backend endpoint and keys, the Facebook application id, the Graph
// endpoint and the support address. They come from a settings file and the environment, never
// from source, and their values are never written to a log or the driver trace.
//
// Files: $PAIRORA_SETTINGS alone when it is set; else the user's own,
// $XDG_CONFIG_HOME/pairora/settings.conf (~/.config/pairora/settings.conf), over the machine's,
// pairora/settings.conf in each folder of $XDG_CONFIG_DIRS (/etc/xdg by default), where a
// distribution or a studio puts the settings of everyone on the machine. Each key comes from the
// first file that sets it. UTF-8 text (a byte-order mark is accepted), lines ending in LF, CR LF
// or CR: "key = value", "#" comment lines and blank lines; each key at most once per file. Only a
// regular file of at most kMaxSettingsFileBytes is read. Environment variables
// PAIRORA_<KEY in capitals> override every file. An empty value counts as not set.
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
  // Optional: the site of Facebook's sign-in and request dialogs ("https://www.facebook.com").
  // Facebook sign-in is offered only with it, facebook_app_id and graph_url all set.
  std::string facebook_url;
  // Optional: a development social network (a JSON file of the signed-in profile and its
  // friends) used instead of Facebook, so that local players are friends of one another.
  std::string social_network_file;

  // Every key, in file order.
  static const std::array<const char*, 8>& keys();
  // Whether a key may stay without a value without being reported missing.
  static bool optional(std::string_view key);
  // The member a key names, or null for an unknown key.
  std::string* field(std::string_view key);
  const std::string* field(std::string_view key) const;
  // The keys that have no value, the optional ones left out.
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

// The user's own settings file ($PAIRORA_SETTINGS when set).
std::filesystem::path settingsFilePath(const EnvLookup& env);

// A file the settings may come from, in the order they are read.
struct SettingsFile {
  std::filesystem::path path;
  bool named = false;    // by PAIRORA_SETTINGS: it must exist
  bool machine = false;  // for everyone on the machine: readable by all, as it should be
};
std::vector<SettingsFile> settingsFiles(const EnvLookup& env);

// Reads settings text; fileName only serves the messages.
SettingsResult parseSettingsText(std::string_view text, const std::string& fileName);

// The files (absent is fine unless PAIRORA_SETTINGS names it), each key from the first that
// sets it, then the environment on top. A path that is not a regular file, too large or cannot
// be read is refused with the cause, and so is a malformed file wherever it lies.
SettingsResult loadSettings(const EnvLookup& env);

}  // namespace pairora
