#pragma once
// Every atlas of the package: its file name, its form and the function that draws it.
#include <functional>
#include <string>
#include <vector>

#include "core/Atlas.h"

namespace gen {

struct AtlasJob {
  std::string file;  // as the game names it: "game_new.png", "tobo_ui.atf"
  std::function<Atlas()> build;
};

std::vector<AtlasJob> atlasJobs();

// Builders, one per file family.
Atlas buildDefaultAsset();
Atlas buildItems();
Atlas buildGame();
Atlas buildTitle();
Atlas buildCharacterAll();
Atlas buildCharacterUi(const std::string& prefix);
Atlas buildCharacterBonus(const std::string& prefix);
Atlas buildReady();
Atlas buildPopUp();
Atlas buildShop();
Atlas buildCharacterWindow();
Atlas buildSetting();
Atlas buildPauseWindow();
Atlas buildBonusGame();

}  // namespace gen
