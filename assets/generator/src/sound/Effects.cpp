#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "sound/Instruments.h"
#include "sound/Sounds.h"

namespace gen::synth {

namespace {

size_t at(double seconds) { return samplesOf(seconds); }

Mono buffer(double seconds) { return Mono(samplesOf(seconds)); }

// A chime: bells on the given notes, one after another.
Mono chime(std::initializer_list<double> notes, double step, double ring, double gain = 0.6) {
  Mono m = buffer(step * static_cast<double>(notes.size()) + ring);
  double t = 0;
  for (double n : notes) {
    addInto(m, bell(midiHz(n), ring), at(t), gain);
    addInto(m, bell(midiHz(n + 12), ring * 0.6, 0.6), at(t), gain * 0.18);
    t += step;
  }
  return m;
}

Mono sparkleTail(uint32_t seed, double start, double seconds, int count, double base) {
  Mono m = buffer(start + seconds + 0.4);
  Noise n(seed);
  const int scale[5] = {0, 2, 4, 7, 9};
  for (int i = 0; i < count; ++i) {
    double note = base + 12 * (i % 2) +
                  scale[static_cast<size_t>(std::abs(static_cast<int>(n.next() * 5))) % 5];
    double t = start + seconds * i / count;
    addInto(m, bell(midiHz(note), 0.35, 0.5), at(t), 0.22 * (1.0 - 0.5 * i / count));
  }
  return m;
}

const std::map<std::string, std::function<Mono()>>& table() {
  static const std::map<std::string, std::function<Mono()>> effects = {
      {"click",
       [] {
         Mono m = buffer(0.07);
         addInto(m, swish(11, 2500, 1800, 0.02, 3), 0, 0.5);
         Mono tick = buffer(0.06);
         double p = 0;
         for (size_t i = 0; i < tick.size(); ++i) {
           double tt = static_cast<double>(i) / kRate;
           p += (1400 + 600 * std::exp(-tt / 0.004)) / kRate;
           tick[i] = static_cast<float>(sine(p) * std::exp(-tt / 0.012));
         }
         addInto(m, tick, 0, 0.8);
         return m;
       }},
      {"popup",
       [] {
         Mono m = buffer(0.25);
         Mono g = buffer(0.22);
         double p = 0;
         for (size_t i = 0; i < g.size(); ++i) {
           double tt = static_cast<double>(i) / kRate, k = tt / 0.22;
           p += (380 * std::pow(2.6, std::min(1.0, k * 1.6)) * (1 + 0.03 * sine(30 * tt))) / kRate;
           g[i] = static_cast<float>(sine(p) * std::min(1.0, tt / 0.006) * std::exp(-tt / 0.07));
         }
         addInto(m, g, 0, 0.8);
         addInto(m, bell(midiHz(88), 0.15, 0.4), at(0.05), 0.15);
         return m;
       }},
      {"selectItemBtn",
       [] {
         Mono m = buffer(0.3);
         addInto(m, marimba(midiHz(76), 0.2), 0, 0.6);
         addInto(m, marimba(midiHz(83), 0.22), at(0.07), 0.6);
         return m;
       }},
      {"startGameBtn",
       [] {
         Mono m = buffer(0.9);
         double t = 0;
         for (double n : {72.0, 76.0, 79.0, 84.0}) {
           addInto(m, pluck(midiHz(n), 0.35, 0.8), at(t), 0.4);
           addInto(m, bell(midiHz(n + 12), 0.4, 0.5), at(t), 0.15);
           t += 0.07;
         }
         addInto(m, sparkleTail(7, 0.3, 0.3, 5, 91), 0, 0.8);
         return m;
       }},
      {"useCandy",
       [] {
         Mono m = buffer(0.8);
         addInto(m, glide(500, 1500, 0.35), 0, 0.35);
         addInto(m, sparkleTail(3, 0.1, 0.4, 7, 88), 0, 0.9);
         addInto(m, chime({84, 88}, 0.06, 0.5, 0.4), at(0.05), 1.0);
         return m;
       }},
      {"ready",
       [] {
         Mono m = buffer(0.8);
         addInto(m, lead(midiHz(79), 0.16, 0.003), 0, 0.45);
         addInto(m, lead(midiHz(84), 0.3, 0.006), at(0.22), 0.45);
         addInto(m, bell(midiHz(84), 0.5, 0.6), at(0.22), 0.2);
         return m;
       }},
      {"go",
       [] {
         Mono m = buffer(1.0);
         for (double n : {72.0, 76.0, 79.0, 84.0}) addInto(m, pluck(midiHz(n), 0.7, 1.2), 0, 0.32);
         addInto(m, swish(21, 600, 6000, 0.35, 1.0), 0, 0.6);
         addInto(m, kick(0.3), 0, 0.5);
         addInto(m, chime({96}, 0.1, 0.6, 0.3), at(0.05), 1.0);
         return m;
       }},
      {"timeOver",
       [] {
         Mono m = buffer(1.6);
         Mono w = buffer(0.35);
         double p = 0;
         for (size_t i = 0; i < w.size(); ++i) {
           double tt = static_cast<double>(i) / kRate;
           p += 2200 * (1 + 0.04 * sine(28 * tt)) / kRate;
           w[i] = static_cast<float>(sine(p) * adsr(tt, 0.3, 0.01, 0.05, 0.8, 0.05));
         }
         addInto(m, w, 0, 0.35);
         double t = 0.42;
         for (double n : {79.0, 76.0, 72.0}) {
           addInto(m, lead(midiHz(n), 0.2, 0.004), at(t), 0.4);
           t += 0.22;
         }
         addInto(m, lead(midiHz(67), 0.4, 0.012), at(t), 0.4);
         return m;
       }},
      {"selectCard",
       [] {
         Mono m = buffer(0.14);
         addInto(m, swish(5, 1500, 5000, 0.1, 1.5), 0, 0.8);
         addInto(m, marimba(midiHz(84), 0.08), at(0.02), 0.2);
         return m;
       }},
      {"matchSuccess",
       [] {
         return chime({88, 92, 95}, 0.05, 0.7, 0.5);
       }},
      {"matchFail",
       [] {
         Mono m = buffer(0.35);
         for (int k = 0; k < 2; ++k) {
           Mono b = buffer(0.11);
           double p = 0;
           OnePole lp;
           double hz = k == 0 ? 165 : 140;
           for (size_t i = 0; i < b.size(); ++i) {
             double tt = static_cast<double>(i) / kRate;
             p += hz / kRate;
             b[i] = static_cast<float>(lp.lowpass(squareBlep(p, hz / kRate), 1200) *
                                       adsr(tt, 0.08, 0.005, 0.02, 0.8, 0.03));
           }
           addInto(m, b, at(k * 0.13), 0.55);
         }
         return m;
       }},
      {"combo_1",
       [] {
         return chime({84, 88, 91}, 0.045, 0.5, 0.5);
       }},
      {"combo_2",
       [] {
         return chime({89, 93, 96}, 0.045, 0.5, 0.5);
       }},
      {"combo_3",
       [] {
         Mono m = chime({96, 100, 103}, 0.045, 0.55, 0.5);
         Mono s = sparkleTail(13, 0.15, 0.3, 5, 100);
         Mono out = buffer(std::max(m.size(), s.size()) / double(kRate));
         addInto(out, m, 0, 1.0);
         addInto(out, s, 0, 0.8);
         return out;
       }},
      {"fever",
       [] {
         Mono m = buffer(1.6);
         Mono sweep = buffer(0.5);
         double p = 0;
         Svf f;
         for (size_t i = 0; i < sweep.size(); ++i) {
           double tt = static_cast<double>(i) / kRate, k = tt / 0.5;
           double hz = 110 * std::pow(4.0, k);
           p += hz / kRate;
           sweep[i] =
               static_cast<float>(f.lowpass(sawBlep(p, hz / kRate), 400 + 5000 * k, 2.0) * k);
         }
         addInto(m, sweep, 0, 0.4);
         double t = 0.5;
         for (double n : {72.0, 76.0, 79.0}) {
           addInto(m, lead(midiHz(n), 0.09, 0.0), at(t), 0.35);
           t += 0.1;
         }
         for (double n : {72.0, 76.0, 79.0, 84.0})
           addInto(m, lead(midiHz(n), 0.55, 0.006), at(t), 0.2);
         addInto(m, kick(0.3), at(t), 0.5);
         addInto(m, sparkleTail(17, t, 0.5, 6, 96), 0, 0.7);
         return m;
       }},
      {"showAutoHint",
       [] {
         Mono m = chime({91, 98, 103}, 0.08, 0.45, 0.35);
         Mono echo = chime({91, 98, 103}, 0.08, 0.45, 0.12);
         Mono out = buffer(m.size() / double(kRate) + 0.2);
         addInto(out, m, 0, 1.0);
         addInto(out, echo, at(0.18), 1.0);
         return out;
       }},
      {"useItem",
       [] {
         Mono m = buffer(0.9);
         addInto(m, swish(29, 800, 9000, 0.4, 3.0), 0, 0.2);
         addInto(m, sparkleTail(31, 0.05, 0.5, 9, 86), 0, 1.0);
         return m;
       }},
      {"selectTobo",
       [] {
         Mono m = buffer(0.45);
         Mono b = buffer(0.4);
         double p = 0;
         for (size_t i = 0; i < b.size(); ++i) {
           double tt = static_cast<double>(i) / kRate;
           double hz = 210 * (1 + 0.35 * std::exp(-tt / 0.08) * sine(14 * tt)) * (1 - 0.25 * tt);
           p += hz / kRate;
           b[i] = static_cast<float>((sine(p) + 0.25 * triangle(2 * p)) *
                                     std::min(1.0, tt / 0.005) * std::exp(-tt / 0.13));
         }
         addInto(m, b, 0, 0.8);
         return m;
       }},
      {"selectKemi",
       [] {
         Mono m = buffer(0.4);
         double p = 0;
         Svf f1, f2;
         for (size_t i = 0; i < m.size(); ++i) {
           double tt = static_cast<double>(i) / kRate, k = tt / 0.35;
           double hz = 650 + 500 * std::sin(M_PI * std::min(1.0, k * 1.2));
           p += hz / kRate;
           double x = sawBlep(p, hz / kRate);
           double y = f1.bandpass(x, 1200 + 1200 * k, 3) + 0.6 * f2.bandpass(x, 2600, 4);
           m[i] = static_cast<float>(y * adsr(tt, 0.3, 0.02, 0.1, 0.7, 0.05));
         }
         normalise(m, 0.7);
         return m;
       }},
      {"selectRapa",
       [] {
         Mono m = buffer(0.35);
         addInto(m, glide(300, 1100, 0.14, 0.003), 0, 0.7);
         addInto(m, marimba(midiHz(86), 0.18), at(0.13), 0.5);
         return m;
       }},
      {"selectPopo",
       [] {
         Mono m = buffer(0.45);
         double p = 0;
         for (size_t i = 0; i < m.size(); ++i) {
           double tt = static_cast<double>(i) / kRate;
           double hz = (420 + 500 * tt) * (1 + 0.12 * std::exp(-tt / 0.2) * sine(24 * tt));
           p += hz / kRate;
           m[i] = static_cast<float>(sine(p) * adsr(tt, 0.3, 0.01, 0.1, 0.7, 0.12));
         }
         return m;
       }},
      {"selectWela",
       [] {
         Mono m = buffer(0.4);
         for (int k = 0; k < 2; ++k) {
           Mono c = buffer(0.12);
           double p = 0;
           for (size_t i = 0; i < c.size(); ++i) {
             double tt = static_cast<double>(i) / kRate, q = tt / 0.12;
             double hz = 2100 + 1300 * std::sin(M_PI * q);
             p += hz / kRate;
             c[i] =
                 static_cast<float>(sine(p) * std::sin(M_PI * q) * (0.75 + 0.25 * sine(60 * tt)));
           }
           addInto(m, c, at(k * 0.14), 0.45);
         }
         return m;
       }},
  };
  return effects;
}

}  // namespace

bool hasEffect(const std::string& name) { return table().count(name) > 0; }

Mono effect(const std::string& name) {
  auto it = table().find(name);
  if (it == table().end()) throw std::runtime_error("no sound effect named " + name);
  Mono m = it->second();
  // Trim trailing silence, then a short fade so no effect ends in a click.
  size_t end = m.size();
  while (end > 0 && std::fabs(m[end - 1]) < 1e-4f) --end;
  m.resize(std::max<size_t>(end, 64));
  fadeEdges(m, 0.0005, 0.005);
  normalise(m, 0.8);
  return m;
}

}  // namespace gen::synth
