#include "art/Atlases.h"

namespace gen {

std::vector<AtlasJob> atlasJobs() {
  std::vector<AtlasJob> jobs = {
      {"default_asset.png", buildDefaultAsset},
      {"item_new.png", buildItems},
      {"game_new.png", buildGame},
      {"title_new.png", buildTitle},
      {"character_all_2.png", buildCharacterAll},
      {"ready_2.png", buildReady},
      {"popUpWindow.png", buildPopUp},
      {"shopWindow_new.png", buildShop},
      {"characterWindow_new.png", buildCharacterWindow},
      {"settingWindow_new.png", buildSetting},
      {"pauseWindow_2.png", buildPauseWindow},
      {"bonusGame_new.png", buildBonusGame},
  };
  for (const char* p : {"tobo", "kemi", "rapa", "popo", "wela"})
    jobs.push_back({std::string(p) + "_ui.atf", [p] { return buildCharacterUi(p); }});
  for (const char* p : {"tobo", "kemi", "rapa", "popo"})
    jobs.push_back({std::string(p) + "_3.atf", [p] { return buildCharacterBonus(p); }});
  jobs.push_back({"wela_3.png", [] { return buildCharacterBonus("wela"); }});
  return jobs;
}

}  // namespace gen
