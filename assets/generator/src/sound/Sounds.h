#pragma once
// The game's sound effects and its two music loops.
#include <string>

#include "sound/Synth.h"

namespace gen::synth {

// The effect of that name (mono); throws for a name it cannot make.
Mono effect(const std::string& name);
bool hasEffect(const std::string& name);

// The music loop of that name (stereo); its last sample flows into its first.
Stereo music(const std::string& name);
bool hasMusic(const std::string& name);

// Ogg Vorbis bytes of interleaved float samples at 44.1 kHz.
std::vector<uint8_t> encodeOgg(const Mono& mono, float quality, int serial);
std::vector<uint8_t> encodeOgg(const Stereo& stereo, float quality, int serial);

}  // namespace gen::synth
