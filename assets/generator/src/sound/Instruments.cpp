#include "sound/Instruments.h"

#include <algorithm>
#include <cmath>

namespace gen::synth {

size_t samplesOf(double seconds) { return static_cast<size_t>(std::max(0.0, seconds) * kRate); }

Mono bell(double hz, double seconds, double brightness) {
  // A glockenspiel-like tone: a softly modulated fundamental and an inharmonic partial that
  // fades first; a gentle low-pass keeps the top smooth.
  Mono m(samplesOf(seconds));
  double pc = 0, pm = 0, pp = 0;
  OnePole lp;
  for (size_t i = 0; i < m.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double index = brightness * 1.2 * std::exp(-t / 0.07);
    pm += hz * 2.0 / kRate;
    pc += hz / kRate;
    pp += hz * 2.76 / kRate;
    double v =
        sine(pc + index * 0.16 * sine(pm)) + 0.28 * brightness * sine(pp) * std::exp(-t / 0.09);
    double env = std::min(1.0, t / 0.002) * std::exp(-t / (0.18 + 0.25 * seconds));
    m[i] = static_cast<float>(lp.lowpass(v * env, 9000));
  }
  fadeEdges(m, 0, 0.01);
  return m;
}

Mono pluck(double hz, double seconds, double brightness) {
  Mono m(samplesOf(seconds));
  double p = 0, dt = hz / kRate;
  Svf f;
  for (size_t i = 0; i < m.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    p += dt;
    double x = 0.6 * sawBlep(p, dt) + 0.4 * squareBlep(p * 0.5, dt * 0.5, 0.5);
    double cutoff = 300 + brightness * 4200 * std::exp(-t / 0.12);
    double y = f.lowpass(x, cutoff, 0.9);
    double env = std::min(1.0, t / 0.003) * std::exp(-t / 0.28);
    m[i] = static_cast<float>(y * env);
  }
  fadeEdges(m, 0, 0.02);
  return m;
}

Mono lead(double hz, double seconds, double vibrato) {
  double total = seconds + 0.12;
  Mono m(samplesOf(total));
  double p = 0;
  Svf f;
  for (size_t i = 0; i < m.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double vib = 1 + vibrato * std::min(1.0, t / 0.25) * sine(5.5 * t);
    double dt = hz * vib / kRate;
    p += dt;
    double x = 0.55 * squareBlep(p, dt, 0.35) + 0.45 * triangle(p);
    double y = f.lowpass(x, 2600 + 900 * std::exp(-t / 0.1), 0.8);
    m[i] = static_cast<float>(y * adsr(t, seconds, 0.01, 0.12, 0.7, 0.1));
  }
  return m;
}

Mono softLead(double hz, double seconds) {
  double total = seconds + 0.15;
  Mono m(samplesOf(total));
  double p = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double vib = 1 + 0.005 * std::min(1.0, t / 0.3) * sine(5 * t);
    p += hz * vib / kRate;
    double x = 0.7 * sine(p) + 0.22 * sine(2 * p) + 0.08 * triangle(3 * p);
    m[i] = static_cast<float>(x * adsr(t, seconds, 0.015, 0.2, 0.65, 0.13));
  }
  return m;
}

Mono bass(double hz, double seconds) {
  double total = seconds + 0.05;
  Mono m(samplesOf(total));
  double p = 0;
  OnePole lp;
  for (size_t i = 0; i < m.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    p += hz / kRate;
    double x = 0.65 * triangle(p) + 0.5 * sine(p) + 0.12 * sawBlep(p, hz / kRate);
    m[i] = static_cast<float>(lp.lowpass(x, 900) * adsr(t, seconds, 0.005, 0.08, 0.75, 0.05));
  }
  return m;
}

Mono pad(double hz, double seconds) {
  double total = seconds + 0.4;
  Mono m(samplesOf(total));
  double p[3] = {0, 0.31, 0.67};
  const double det[3] = {1.0, 1.0042, 0.9961};
  Svf f;
  for (size_t i = 0; i < m.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double x = 0;
    for (int k = 0; k < 3; ++k) {
      double dt = hz * det[k] / kRate;
      p[k] += dt;
      x += sawBlep(p[k], dt);
    }
    double y = f.lowpass(x / 3, 1400 + 300 * sine(0.3 * t), 0.7);
    m[i] = static_cast<float>(y * adsr(t, seconds, 0.25, 0.3, 0.8, 0.4));
  }
  return m;
}

Mono marimba(double hz, double seconds) {
  Mono m(samplesOf(seconds));
  double p = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    p += hz / kRate;
    double x = sine(p) + 0.3 * sine(4 * p) * std::exp(-t / 0.03) +
               0.12 * sine(10 * p) * std::exp(-t / 0.01);
    m[i] = static_cast<float>(x * std::min(1.0, t / 0.001) * std::exp(-t / 0.22));
  }
  fadeEdges(m, 0, 0.01);
  return m;
}

Mono kick(double seconds) {
  Mono m(samplesOf(seconds));
  double p = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double hz = 48 + 120 * std::exp(-t / 0.035);
    p += hz / kRate;
    double x = sine(p) * std::exp(-t / 0.16) + 0.25 * sine(p * 3.1) * std::exp(-t / 0.01);
    m[i] = static_cast<float>(x * std::min(1.0, t / 0.001));
  }
  fadeEdges(m, 0, 0.02);
  return m;
}

Mono snare(uint32_t seed, double seconds) {
  Mono m(samplesOf(seconds));
  Noise n(seed);
  Svf f;
  double p = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    p += 190.0 / kRate;
    double tone = sine(p) * std::exp(-t / 0.04) * 0.5;
    double noise = f.highpass(n.next(), 1800, 0.7) * std::exp(-t / 0.07);
    m[i] = static_cast<float>((tone + noise * 0.8) * std::min(1.0, t / 0.0008));
  }
  fadeEdges(m, 0, 0.02);
  return m;
}

Mono hat(uint32_t seed, bool open) {
  double seconds = open ? 0.25 : 0.06;
  Mono m(samplesOf(seconds));
  Noise n(seed);
  Svf f;
  for (size_t i = 0; i < m.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double x = f.highpass(n.next(), 7500, 0.8);
    m[i] = static_cast<float>(x * std::exp(-t / (open ? 0.08 : 0.018)));
  }
  fadeEdges(m, 0, 0.01);
  return m;
}

Mono clap(uint32_t seed) {
  Mono m(samplesOf(0.22));
  Noise n(seed);
  Svf f;
  for (size_t i = 0; i < m.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // Three quick bursts then a tail, like hands clapping together.
    double env = 0;
    for (double at : {0.0, 0.011, 0.022})
      env = std::max(env, t >= at ? std::exp(-(t - at) / 0.006) : 0.0);
    env = std::max(env, t >= 0.022 ? 0.6 * std::exp(-(t - 0.022) / 0.06) : 0.0);
    m[i] = static_cast<float>(f.bandpass(n.next(), 1500, 1.2) * env * 2.0);
  }
  return m;
}

Mono shaker(uint32_t seed) {
  Mono m(samplesOf(0.08));
  Noise n(seed);
  Svf f;
  for (size_t i = 0; i < m.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double env = std::min(1.0, t / 0.01) * std::exp(-t / 0.025);
    m[i] = static_cast<float>(f.bandpass(n.next(), 6000, 1.5) * env);
  }
  return m;
}

Mono glide(double f0, double f1, double seconds, double attack) {
  Mono m(samplesOf(seconds));
  double p = 0;
  for (size_t i = 0; i < m.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double k = t / seconds;
    double hz = f0 * std::pow(f1 / f0, k);
    p += hz / kRate;
    double env = std::min(1.0, t / attack) * (1 - k) * (1 - k);
    m[i] = static_cast<float>(sine(p) * env);
  }
  return m;
}

Mono swish(uint32_t seed, double c0, double c1, double seconds, double q) {
  Mono m(samplesOf(seconds));
  Noise n(seed);
  Svf f;
  for (size_t i = 0; i < m.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double k = t / seconds;
    double c = c0 * std::pow(c1 / c0, k);
    double env = std::sin(M_PI * k);
    m[i] = static_cast<float>(f.bandpass(n.next(), c, q) * env);
  }
  return m;
}

}  // namespace gen::synth
