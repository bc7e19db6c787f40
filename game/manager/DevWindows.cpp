#include "game/manager/DevWindows.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

#include "game/conf/GameConfig.h"
#include "game/data/Character.h"
#include "game/data/Sale.h"
#include "game/lobby/Upgrades.h"
#include "game/log/CharacterLog.h"
#include "game/manager/UIManager.h"
#include "game/play/GameResult.h"
#include "game/play/LevelUpReward.h"
#include "game/ui/window/AlertWindow.h"
#include "game/ui/window/BonusGameResultWindow.h"
#include "game/ui/window/ConfirmWindow.h"
#include "game/ui/window/ErrorWindow.h"
#include "game/ui/window/GameResultWindow.h"
#include "game/ui/window/LevelUpWindow.h"
#include "game/ui/window/NewConfirmWindow.h"
#include "game/ui/window/PauseWindow.h"
#include "game/ui/window/ProgressWindow.h"
#include "game/ui/window/WindowTexts.h"

namespace pairora {
namespace {

using Opener = std::function<void(UIManager&)>;

// A character whose effects show on the results: the fifth at level 5.
CharacterBonus showcaseBonus() { return CharacterBonus(Character::find(5), 5); }

const std::vector<std::pair<std::string, Opener>>& openers() {
  static const std::vector<std::pair<std::string, Opener>> list = {
      {"pause", [](UIManager& ui) { ui.openWindow(ui.pauseWindow()); }},
      {"confirm",
       [](UIManager& ui) {
         ui.confirmWindow()->reset(
             ConfirmWindow::CONFIRM, tr(WindowTexts::BUY_CHARACTER_TITLE),
             trf(WindowTexts::BUY_CHARACTER_DETAIL, {std::to_string(Character::UNLOCK_RUBIES)}));
         ui.openWindow(ui.confirmWindow());
       }},
      {"alert",
       [](UIManager& ui) {
         ui.openWindow(std::make_shared<AlertWindow>(tr(WindowTexts::SAVE_FAILED_RETRY)));
       }},
      {"newConfirm",
       [](UIManager& ui) {
         ui.openWindow(
             std::make_shared<NewConfirmWindow>(tr(WindowTexts::GUEST_DATA_WARNING), [] {}));
       }},
      {"guestAlert", [](UIManager& ui) { ui.openGuestAlertWindow(); }},
      {"error", [](UIManager& ui) { ui.openWindow(std::make_shared<ErrorWindow>()); }},
      {"progress", [](UIManager& ui) { ui.showProgress(true); }},
      {"coinShop", [](UIManager& ui) { ui.openShopWindow("coinShop", Sale::forCoinShop()); }},
      {"rubyShop", [](UIManager& ui) { ui.openShopWindow("rubyShop", Sale::forRubyShop()); }},
      {"heartShop", [](UIManager& ui) { ui.openShopWindow("heartShop", Sale::forHeartShop()); }},
      {"character", [](UIManager& ui) { ui.openCharacterWindow(); }},
      {"characterLevelUp",
       [](UIManager& ui) {
         ui.openCharacterLevelUpWindow(
             std::make_shared<CharacterLog>(GameConfig::DEFAULT_CHARACTER_ID, 3), [] {}, nullptr);
       }},
      {"playerLevelUp",
       [](UIManager& ui) {
         ui.openPlayerLevelUpWindow(3, nullptr, PropertyUpgrade::upgradeText("fever"), 3000, [] {});
       }},
      {"setting", [](UIManager& ui) { ui.openSettingWindow(); }},
      // A guest's results: shown, never saved.
      {"gameResult",
       [](UIManager& ui) {
         ui.openWindow(std::make_shared<GameResultWindow>(
             std::make_shared<GameResult>(nullptr, nullptr, 123456, 1234, showcaseBonus()), [] {},
             [] {}));
       }},
      {"bonusResult",
       [](UIManager& ui) {
         ui.openWindow(std::make_shared<BonusGameResultWindow>(
             std::make_shared<GameResult>(nullptr, nullptr, 123456, 1234, showcaseBonus()), 5000,
             [] {}));
       }},
      {"levelUp",
       [](UIManager& ui) {
         ui.openWindow(std::make_shared<LevelUpWindow>(
             std::make_shared<LevelUpReward>(nullptr, nullptr), [] {}));
       }},
  };
  return list;
}

}  // namespace

const std::vector<std::string>& DevWindows::names() {
  static const std::vector<std::string> list = [] {
    std::vector<std::string> out;
    for (const auto& [name, open] : openers()) out.push_back(name);
    return out;
  }();
  return list;
}

bool DevWindows::has(const std::string& name) {
  const auto& list = names();
  return std::find(list.begin(), list.end(), name) != list.end();
}

bool DevWindows::open(UIManager& ui, const std::string& name) {
  for (const auto& [known, opener] : openers()) {
    if (known != name) continue;
    opener(ui);
    return true;
  }
  return false;
}

}  // namespace pairora
