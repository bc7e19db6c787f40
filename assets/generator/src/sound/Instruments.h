#pragma once
// Instruments of the synthesiser; each renders one note as a mono buffer.
#include <cstdint>

#include "sound/Synth.h"

namespace gen::synth {

Mono bell(double hz, double seconds, double brightness = 1.0);
Mono pluck(double hz, double seconds, double brightness = 1.0);
Mono lead(double hz, double seconds, double vibrato = 0.004);
Mono softLead(double hz, double seconds);
Mono bass(double hz, double seconds);
Mono pad(double hz, double seconds);
Mono marimba(double hz, double seconds);
Mono kick(double seconds = 0.35);
Mono snare(uint32_t seed, double seconds = 0.2);
Mono hat(uint32_t seed, bool open);
Mono clap(uint32_t seed);
Mono shaker(uint32_t seed);
// A sine sweep from f0 to f1 (exponential), with a percussive envelope.
Mono glide(double f0, double f1, double seconds, double attack = 0.005);
// A noise burst through a band-pass sweeping from c0 to c1 Hz.
Mono swish(uint32_t seed, double c0, double c1, double seconds, double q = 2.0);

size_t samplesOf(double seconds);

}  // namespace gen::synth
