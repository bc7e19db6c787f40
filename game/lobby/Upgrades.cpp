#include "game/lobby/Upgrades.h"

#include <cmath>

#include "game/conf/GameConfig.h"
#include "game/data/Level.h"
#include "game/lang/Translations.h"
#include "game/log/CharacterLog.h"
#include "game/log/FacebookMe.h"

namespace pairora {

const char* const PropertyUpgrade::WORDS[4] = {FacebookMe::TIME, FacebookMe::HINT,
                                               FacebookMe::FEVER, FacebookMe::COMBO};

std::string PropertyUpgrade::levelField(const std::string& word) { return word + "Lv"; }

int PropertyUpgrade::level(const FacebookMe* me, const std::string& word) {
  if (!me) return 1;
  if (word == FacebookMe::TIME) return me->timeLv();
  if (word == FacebookMe::HINT) return me->hintLv();
  if (word == FacebookMe::FEVER) return me->feverLv();
  if (word == FacebookMe::COMBO) return me->comboLv();
  return 1;
}

bool PropertyUpgrade::locked(const FacebookMe* me, const std::string& word) {
  return !me || me->lv() < level(me, word);
}

int PropertyUpgrade::price(int level) { return GameConfig::DEFAULT_LEVEL_UP_COIN * level; }

std::string PropertyUpgrade::upgradeText(const std::string& word) {
  // In English; the upgrade window shows them translated.
  if (word == FacebookMe::TIME) return N_("Playtime +1 Sec.");
  if (word == FacebookMe::HINT) return N_("Hint + 1");
  if (word == FacebookMe::FEVER) return N_("Fever Duration : +0.1 Sec.");
  if (word == FacebookMe::COMBO) return N_("Combo Time + 0.1 Sec");
  return {};
}

bool CharacterUpgrade::canLevelUp(const CharacterLog& log) {
  return log.lv() < GameConfig::MAX_CHARACTER_LV;
}

bool CharacterUpgrade::levelUp(FacebookMe& me, CharacterLog& log) {
  if (!canLevelUp(log)) return false;
  const long long cost = log.calcLevelUpCoin();
  if (me.coin() < cost) return false;
  log.setLv(log.lv() + 1);
  me.setCoin(static_cast<int>(me.coin() - cost));
  return true;
}

XpProgress XpProgress::of(long long xp) {
  XpProgress shown;
  shown.level = Level::calcLevel(xp);
  shown.progress = Level::progress(xp);
  shown.percent = static_cast<int>(std::floor(shown.progress * 100 + 1e-9));
  return shown;
}

std::string messageBadgeText(std::size_t count) {
  if (count == 0) return {};
  return std::to_string(count > 99 ? 99 : count);
}

}  // namespace pairora
