// The executable: deployment settings, the application, the entry object, the frame loop.
#include <cstdio>
#include <string>

#include "engine/app/Application.h"
#include "engine/asset/Package.h"
#include "engine/core/Log.h"
#include "engine/store/LocalStore.h"
#include "game/conf/BuildInfo.h"
#include "game/conf/Settings.h"
#include "game/manager/Pairora2.h"
#include "game/manager/UIManager.h"
#include "game/toolkit/Viewport.h"

namespace {

// Reads the settings; false (after saying why) when they are malformed.
bool installSettings() {
  pairora::SettingsResult result = pairora::loadSettings(pairora::processEnvironment());
  if (!result.settings) {
    eng::log::error("settings refused: " + result.error);
    return false;
  }
  const auto missing = result.settings->missingKeys();
  if (!missing.empty()) {
    std::string names;
    for (const auto& key : missing) names += (names.empty() ? "" : ", ") + key;
    eng::log::warn("settings without a value for " + names + " (" +
                   pairora::settingsFilePath(pairora::processEnvironment()).string() +
                   "); the backend and Facebook are unavailable, guest play only");
  }
  pairora::Settings::install(std::move(*result.settings));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  eng::Application app(argc, argv);
  if (app.options().has("--version")) {
    std::printf("Pairora %s\n", pairora::buildVersion());
    return 0;
  }
  if (!app.ok()) {
    eng::log::error(app.error());
    return 2;
  }
  if (!installSettings()) return 1;
  if (auto package = app.options().value("--package")) eng::package::setRoot(*package);

  auto& ui = pairora::UIManager::current();
  if (auto page = app.options().value("--open"); page && !ui.setStartPage(*page)) {
    eng::log::error("--open takes title, ready, game or bonus");
    return 2;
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
