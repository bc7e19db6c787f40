#include "game/play/GameSettings.h"

#include "game/data/Character.h"
#include "game/log/CharacterLog.h"
#include "game/log/FacebookMe.h"

namespace pairora {

GameSettings GameSettings::of(const FacebookMe* me, const CharacterLog* log) {
  GameSettings settings;
  if (me) {
    settings.playDuration = me->timeVal();
    settings.comboDuration = me->comboVal();
    settings.hints = static_cast<int>(me->hintVal());
    settings.feverDuration = me->feverVal();
  }
  const Character* character = log ? log->character() : nullptr;
  if (!character) return settings;
  for (std::size_t i = 0; i < character->effectNames().size(); ++i) {
    if (character->effectNames()[i] == CharacterEffect::PLAY_DURATION)
      settings.playDuration += character->effectValue(i, log->lv());
  }
  return settings;
}

}  // namespace pairora
