#pragma once
// A small synthesiser: oscillators, envelopes, filters, instruments and a reverb, at 44.1 kHz.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gen::synth {

constexpr int kRate = 44100;
using Mono = std::vector<float>;

struct Stereo {
  Mono l, r;
  explicit Stereo(size_t n = 0) : l(n), r(n) {}
  size_t size() const { return l.size(); }
};

// Deterministic noise (a fixed linear congruential sequence per seed).
class Noise {
 public:
  explicit Noise(uint32_t seed) : s_(seed * 2654435761u + 1) {}
  float next() {
    s_ = s_ * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<int32_t>(s_)) / 2147483648.0f;
  }

 private:
  uint32_t s_;
};

double midiHz(double note);

// Oscillators step a phase in cycles; band-limited edges for saw and square.
double sine(double phase);
double triangle(double phase);
double sawBlep(double phase, double dt);
double squareBlep(double phase, double dt, double duty = 0.5);

// An ADSR envelope (t in seconds).
double adsr(double t, double length, double a, double d, double s, double r);

// Resonant state-variable filter.
struct Svf {
  double lp = 0, bp = 0;
  // Returns the low-pass output; cutoff in Hz, q >= 0.5.
  double lowpass(double x, double cutoff, double q);
  double bandpass(double x, double cutoff, double q);
  double highpass(double x, double cutoff, double q);

 private:
  // Advances the filter by one sample; returns the high-pass output.
  double step(double x, double cutoff, double q);
};

struct OnePole {
  double z = 0;
  double lowpass(double x, double cutoff);
  double highpass(double x, double cutoff);
};

// Freeverb-style reverb (four combs, two allpasses per channel).
class Reverb {
 public:
  Reverb(double room, double damp, double width);
  void process(const Stereo& in, Stereo& out, double wet);

 private:
  struct Comb {
    std::vector<float> buf;
    size_t i = 0;
    float store = 0;
  };
  struct Allpass {
    std::vector<float> buf;
    size_t i = 0;
  };
  std::vector<Comb> combs_[2];
  std::vector<Allpass> alls_[2];
  double room_, damp_, width_;
};

// Mixing.
void addInto(Mono& dst, const Mono& src, size_t at, double gain);
void addInto(Stereo& dst, const Mono& src, size_t at, double gain, double pan);  // pan -1..1
void normalise(Mono& m, double peak);
void normalise(Stereo& s, double peak);
void softClip(Stereo& s, double drive);
void fadeEdges(Mono& m, double inSec, double outSec);

}  // namespace gen::synth
