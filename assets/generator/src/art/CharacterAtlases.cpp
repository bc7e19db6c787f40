#include "art/Atlases.h"
#include "art/Characters.h"

namespace gen {

namespace {
Pivot ground(double w, double g) { return Pivot{true, w / 2, g}; }
}  // namespace

Atlas buildCharacterAll() {
  Atlas a("character_all_2");
  for (const auto& sp : allSpecies())
    a.addFrames(sp.prefix + "_2", jumpFrames(sp), ground(kJumpW, kJumpGround));
  return a;
}

Atlas buildCharacterUi(const std::string& prefix) {
  Atlas a(prefix + "_ui");
  for (const auto& sp : allSpecies())
    if (sp.prefix == prefix)
      a.addFrames(prefix + "_1", idleFrames(sp), ground(kLobbyW, kLobbyGround));
  return a;
}

Atlas buildCharacterBonus(const std::string& prefix) {
  Atlas a(prefix + "_3");
  for (const auto& sp : allSpecies())
    if (sp.prefix == prefix)
      a.addFrames(prefix + "_300", cheerFrames(sp), ground(kIdleW, kIdleGround));
  return a;
}

}  // namespace gen
