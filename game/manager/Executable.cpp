// The executable: the command line, deployment settings, the asset package, the application,
// the entry object, the frame loop.
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/asset/Package.h"
#include "engine/asset/PackageCheck.h"
#include "engine/core/Log.h"
#include "engine/store/LocalStore.h"
#include "game/conf/BuildInfo.h"
#include "game/conf/Settings.h"
#include "game/helper/GameHelper.h"
#include "game/lang/LanguageChoice.h"
#include "game/lang/Translations.h"
#include "game/manager/DevWindows.h"
#include "game/manager/Pairora2.h"
#include "game/manager/UIManager.h"
#include "game/toolkit/Viewport.h"
#include "game/toolkit/asset/PackageRoot.h"

namespace {

// Exit statuses (the README lists them).
constexpr int kExitSettings = 1;  // the settings file was refused
constexpr int kExitStart = 2;     // a bad command line, no asset package, no display

std::string windowNames() {
  std::string names;
  for (const auto& name : pairora::DevWindows::names()) names += (names.empty() ? "" : ", ") + name;
  return names;
}

const std::vector<eng::OptionSpec>& gameOptions() {
  static const std::vector<eng::OptionSpec> options = {
      {"--open", "PAGE", "open this page first: title, ready, game or bonus"},
      {"--package", "DIR",
       "read the asset package from DIR (else $PAIRORA_PACKAGE_DIR, else the "
       "one this build made)"},
      {"--language", "CODE",
       "speak this language (en, ko, or another of the package's catalogs) instead of the one "
       "chosen in the settings or the system's"},
      {"--window", "NAME",
       "open this window over the first page, for development: " + windowNames()},
      {"--verbose", "", "also log informational lines"},
      {"--version", "", "print the version and exit"},
  };
  return options;
}

std::string usage() {
  return eng::usageText("pairora", gameOptions()) +
         "\nKeys:\n"
         "  F11, Alt+Enter     switch between the window and full screen\n"
         "  Escape, Backspace  the back key of a phone: each page decides (pause, go back, leave)\n"
         "\nSettings: $XDG_CONFIG_HOME/pairora/settings.conf over /etc/xdg/pairora/settings.conf "
         "(or\n$PAIRORA_SETTINGS alone); pairora(6) lists the keys, the variables and the files.\n"
         "\nExit status: 0 when the game ends normally, 1 when the settings file is refused, 2 "
         "when\nthe command line is wrong, the asset package is missing or damaged, or there is "
         "no display\n(without --headless) or no window can open.\n";
}

// Reads the settings; false (after saying why) when they are malformed.
bool installSettings() {
  pairora::SettingsResult result = pairora::loadSettings(pairora::processEnvironment());
  if (!result.settings) {
    eng::log::error("settings refused: " + result.error);
    return false;
  }
  for (const auto& warning : result.warnings) eng::log::warn("settings: " + warning);
  const auto missing = result.settings->missingKeys();
  if (!missing.empty()) {
    std::string names;
    for (const auto& key : missing) names += (names.empty() ? "" : ", ") + key;
    const auto& got = *result.settings;
    const bool backend =
        !got.parse_url.empty() && !got.parse_app_id.empty() && !got.parse_rest_key.empty();
    eng::log::warn("settings without a value for " + names + " (" +
                   pairora::settingsFilePath(pairora::processEnvironment()).string() + "); " +
                   (backend ? "what needs them is unavailable"
                            : "the backend and sign-in are unavailable, guest play only"));
  }
  pairora::Settings::install(std::move(*result.settings));
  return true;
}

std::string languageList() {
  std::string names;
  for (const auto& code : pairora::Translations::current().languages())
    names += (names.empty() ? "" : ", ") + code;
  return names;
}

// Picks the language of the run from the package's catalogs; false (after saying why) for a
// --language the package has no catalog for.
bool chooseLanguage(const eng::AppOptions& options) {
  auto& translations = pairora::Translations::current();
  translations.load(eng::package::root());
  const auto option = options.value("--language");
  if (option && !translations.has(*option)) {
    eng::log::error("--language takes one of " + languageList());
    return false;
  }
  const auto env = pairora::processEnvironment();
  translations.use(pairora::chooseLanguage(
      translations, {option, pairora::GameHelper::storedLanguage(), pairora::localeLanguage(env)}));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Everything the command line decides is settled before a window or the display is touched.
  eng::AppOptions options = eng::parseOptions(argc, argv, gameOptions());
  if (!options.ok()) {
    eng::log::error(options.error);
    std::fputs(("\n" + usage()).c_str(), stderr);
    return kExitStart;
  }
  if (options.help) {
    std::fputs(usage().c_str(), stdout);
    return 0;
  }
  if (options.has("--version")) {
    std::printf("Pairora %s\n", pairora::buildVersion());
    return 0;
  }
  eng::log::setVerbose(options.has("--verbose"));
  auto& ui = pairora::UIManager::current();
  if (auto page = options.value("--open"); page && !ui.setStartPage(*page)) {
    eng::log::error("--open takes title, ready, game or bonus");
    return kExitStart;
  }
  if (auto window = options.value("--window")) {
    if (!pairora::DevWindows::has(*window)) {
      eng::log::error("--window takes one of the names --help lists");
      return kExitStart;
    }
    ui.setAfterFirstPage(
        [name = *window] { pairora::DevWindows::open(pairora::UIManager::current(), name); });
  }
  pairora::PackageRoot::ensureDefault();
  if (auto package = options.value("--package")) eng::package::setRoot(*package);
  if (auto problem = eng::package::check(eng::package::root())) {
    eng::log::error(*problem);
    return kExitStart;
  }
  if (!chooseLanguage(options)) return kExitStart;
  if (!installSettings()) return kExitSettings;

  eng::Application app(std::move(options));
  if (!app.ok()) {
    eng::log::error(app.error());
    return kExitStart;
  }
  app.setFrameRate(pairora::Pairora2::frameRateFor(app.rendererDescription()));
  const eng::Size screen = app.fullScreenSize();
  pairora::Viewport::set(screen.width, screen.height);
  app.addShutdownHook([] {
    pairora::UIManager::current().reset();
    eng::LocalStore::flushAll();
  });

  pairora::Pairora2 entry(*app.stage(), screen.width, screen.height);
  const int code = app.run();
  eng::LocalStore::flushAll();
  return code;
}
