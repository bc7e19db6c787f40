#include <cmath>
#include <stdexcept>
#include <tuple>
#include <vector>

#include "sound/Instruments.h"
#include "sound/Sounds.h"

namespace gen::synth {

namespace {

struct Note {
  double beat, length, midi;
};

// A piece laid out on whole beats; samples per beat is an integer so the loop length is exact.
struct Piece {
  int samplesPerBeat;
  int beats;
  Stereo dry;
  explicit Piece(int spb, int b)
      : samplesPerBeat(spb), beats(b), dry(static_cast<size_t>(spb) * b + samplesOf(3.0)) {}
  size_t at(double beat) const { return static_cast<size_t>(std::llround(beat * samplesPerBeat)); }
  double seconds(double beats_) const { return beats_ * samplesPerBeat / double(kRate); }
  void put(const Mono& m, double beat, double gain, double pan) {
    addInto(dry, m, at(beat), gain, pan);
  }
};

// Melody from a compact list: each entry is (midi, beats); midi 0 is a rest.
std::vector<Note> line(std::initializer_list<std::pair<double, double>> notes,
                       double startBeat = 0) {
  std::vector<Note> out;
  double b = startBeat;
  for (auto [m, len] : notes) {
    if (m > 0) out.push_back({b, len, m});
    b += len;
  }
  return out;
}

struct Chord {
  int root;                // bass root (midi)
  std::vector<int> tones;  // voicing for arpeggios and pads
};

// Folds the tail past the loop end back onto the start, adds a reverb that has run once around
// the loop already, and masters the result; the output is exactly one seamless period.
Stereo finish(Piece& p, double reverbWet) {
  size_t n = static_cast<size_t>(p.samplesPerBeat) * p.beats;
  Stereo loop(n);
  for (size_t i = 0; i < p.dry.size(); ++i) {
    loop.l[i % n] += p.dry.l[i];
    loop.r[i % n] += p.dry.r[i];
  }
  Stereo twice(2 * n);
  for (size_t i = 0; i < 2 * n; ++i) {
    twice.l[i] = loop.l[i % n];
    twice.r[i] = loop.r[i % n];
  }
  Reverb rv(0.82, 0.35, 0.9);
  Stereo wet;
  rv.process(twice, wet, 1.0);
  Stereo out(n);
  for (size_t i = 0; i < n; ++i) {
    out.l[i] = loop.l[i] + static_cast<float>(reverbWet) * wet.l[n + i];
    out.r[i] = loop.r[i] + static_cast<float>(reverbWet) * wet.r[n + i];
  }
  normalise(out, 0.95);
  softClip(out, 1.3);
  normalise(out, 0.85);
  return out;
}

Stereo mainBgm() {
  // 112 beats per minute: 23625 samples per beat; 16 bars of 4/4.
  Piece p(23625, 64);
  const Chord C{36, {60, 64, 67}}, Am{45, {57, 60, 64}}, F{41, {57, 60, 65}}, G{43, {55, 59, 62}},
      Em{40, {55, 59, 64}}, Dm{38, {57, 62, 65}};
  const Chord bars[16] = {C, Am, F, G, C, Am, F, G, F, G, Em, Am, Dm, G, C, G};
  for (int bar = 0; bar < 16; ++bar) {
    const Chord& ch = bars[bar];
    double b0 = bar * 4.0;
    // Bass: bouncy root, octave and fifth.
    for (auto [off, len, iv] : {std::tuple<double, double, int>{0.0, 0.9, 0},
                                {1.5, 0.4, 12},
                                {2.0, 0.9, 7},
                                {3.0, 0.45, 0},
                                {3.5, 0.4, 12}})
      p.put(bass(midiHz(ch.root + iv), p.seconds(len)), b0 + off, 0.42, 0);
    // Plucked arpeggio in eighths.
    const int pattern[8] = {0, 1, 2, 3, 2, 1, 3, 1};
    for (int e = 0; e < 8; ++e) {
      int k = pattern[e];
      int note = k == 3 ? ch.tones[0] + 12 : ch.tones[static_cast<size_t>(k)];
      p.put(pluck(midiHz(note), 0.4, 0.55), b0 + e * 0.5, e % 2 ? 0.12 : 0.15, e % 2 ? 0.3 : -0.3);
    }
    // Soft pad under everything.
    for (int t : ch.tones) p.put(pad(midiHz(t - 12), p.seconds(3.8)), b0, 0.05, 0);
    // Drums.
    p.put(kick(), b0, 0.5, 0);
    p.put(kick(), b0 + 2, 0.45, 0);
    p.put(clap(static_cast<uint32_t>(bar * 2 + 1)), b0 + 1, 0.2, 0.05);
    p.put(clap(static_cast<uint32_t>(bar * 2 + 2)), b0 + 3, 0.2, 0.05);
    for (int e = 0; e < 8; ++e)
      p.put(shaker(static_cast<uint32_t>(bar * 8 + e)), b0 + e * 0.5, e % 2 ? 0.16 : 0.09, -0.35);
  }
  const double q = 1, e = 0.5, h = 2, dq = 1.5, dh = 3;
  std::vector<Note> melody = line({
      {76, q},  {79, e}, {76, e}, {72, q}, {74, q},           // C
      {76, dq}, {72, e}, {69, h},                             // Am
      {72, e},  {74, e}, {77, q}, {76, e}, {74, e}, {72, q},  // F
      {74, dh}, {0, q},                                       // G
      {76, q},  {79, e}, {76, e}, {84, q}, {83, e}, {81, e},  // C
      {81, dq}, {79, e}, {76, h},                             // Am
      {77, e},  {76, e}, {74, e}, {72, e}, {74, q}, {77, q},  // F
      {79, h},  {74, q}, {71, q},                             // G
      {81, q},  {81, e}, {79, e}, {77, q}, {76, q},           // F
      {74, q},  {76, e}, {77, e}, {79, h},                    // G
      {79, q},  {83, e}, {79, e}, {76, q}, {71, q},           // Em
      {72, dq}, {74, e}, {76, h},                             // Am
      {77, q},  {74, e}, {77, e}, {81, q}, {77, q},           // Dm
      {79, dq}, {77, e}, {74, h},                             // G
      {72, e},  {76, e}, {79, e}, {84, e}, {83, q}, {79, q},  // C
      {74, h},  {71, q}, {0, q},                              // G
  });
  for (const Note& n : melody) {
    p.put(softLead(midiHz(n.midi), p.seconds(n.length) * 0.92), n.beat, 0.3, -0.12);
    p.put(bell(midiHz(n.midi + 12), 0.6, 0.45), n.beat, 0.07, 0.35);
  }
  return finish(p, 0.22);
}

Stereo gameBgm() {
  // 140 beats per minute: 18900 samples per beat; 16 bars of 4/4.
  Piece p(18900, 64);
  const Chord G{43, {55, 59, 62}}, D{38, {57, 62, 66}}, Em{40, {55, 59, 64}}, C{36, {55, 60, 64}};
  const Chord bars[16] = {G, D, Em, C, G, D, C, D, Em, C, G, D, C, D, G, D};
  for (int bar = 0; bar < 16; ++bar) {
    const Chord& ch = bars[bar];
    double b0 = bar * 4.0;
    const int bassLine[8] = {0, 0, 12, 0, 0, 12, 0, 7};
    for (int e = 0; e < 8; ++e)
      p.put(bass(midiHz(ch.root + bassLine[e]), p.seconds(0.38)), b0 + e * 0.5, 0.4, 0);
    // Off-beat chord stabs.
    for (int k = 0; k < 4; ++k)
      for (int t : ch.tones)
        p.put(pluck(midiHz(t), 0.22, 0.9), b0 + k + 0.5, 0.09, k % 2 ? 0.3 : -0.3);
    for (int t : ch.tones) p.put(pad(midiHz(t), p.seconds(3.8)), b0, 0.035, 0);
    for (int k = 0; k < 4; ++k) p.put(kick(0.3), b0 + k, 0.5, 0);
    p.put(snare(static_cast<uint32_t>(bar * 2 + 5)), b0 + 1, 0.28, 0);
    p.put(snare(static_cast<uint32_t>(bar * 2 + 6)), b0 + 3, 0.28, 0);
    for (int e = 0; e < 8; ++e) {
      bool open = e == 5;
      p.put(hat(static_cast<uint32_t>(bar * 8 + e + 100), open), b0 + e * 0.5,
            open ? 0.1 : (e % 2 ? 0.13 : 0.07), 0.35);
    }
  }
  const double q = 1, e = 0.5, h = 2, dq = 1.5, dh = 3;
  std::vector<Note> melody = line({
      {79, e},  {81, e}, {83, q}, {79, e}, {74, e}, {76, e}, {79, e},  // G
      {78, q},  {74, e}, {76, e}, {78, e}, {81, e}, {78, q},           // D
      {79, e},  {78, e}, {76, q}, {71, e}, {74, e}, {76, q},           // Em
      {72, dq}, {74, e}, {76, h},                                      // C
      {79, e},  {81, e}, {83, q}, {86, e}, {83, e}, {81, e}, {79, e},  // G
      {81, q},  {78, e}, {81, e}, {86, q}, {83, e}, {81, e},           // D
      {84, e},  {83, e}, {81, e}, {79, e}, {76, q}, {79, q},           // C
      {78, dh}, {0, q},                                                // D
      {76, e},  {79, e}, {83, q}, {81, e}, {79, e}, {76, q},           // Em
      {76, e},  {79, e}, {84, q}, {83, e}, {81, e}, {79, q},           // C
      {79, e},  {83, e}, {86, q}, {83, e}, {79, e}, {74, q},           // G
      {78, dq}, {76, e}, {74, h},                                      // D
      {76, q},  {79, q}, {84, q}, {83, e}, {81, e},                    // C
      {81, q},  {78, q}, {74, q}, {78, q},                             // D
      {79, e},  {83, e}, {86, e}, {91, e}, {86, q}, {83, q},           // G
      {81, h},  {78, q}, {74, q},                                      // D
  });
  for (const Note& n : melody) {
    p.put(lead(midiHz(n.midi), p.seconds(n.length) * 0.85, 0.003), n.beat, 0.2, -0.15);
    p.put(bell(midiHz(n.midi + 12), 0.4, 0.5), n.beat, 0.06, 0.3);
  }
  return finish(p, 0.16);
}

}  // namespace

bool hasMusic(const std::string& name) { return name == "mainBgm" || name == "gameBgm"; }

Stereo music(const std::string& name) {
  if (name == "mainBgm") return mainBgm();
  if (name == "gameBgm") return gameBgm();
  throw std::runtime_error("no music named " + name);
}

}  // namespace gen::synth
