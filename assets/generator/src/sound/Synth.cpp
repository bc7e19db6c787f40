#include "sound/Synth.h"

#include <algorithm>
#include <cmath>

namespace gen::synth {

double midiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

double sine(double phase) { return std::sin(2 * M_PI * phase); }

double triangle(double phase) {
  double p = phase - std::floor(phase);
  return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}

namespace {
double blep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1;
  }
  if (t > 1 - dt) {
    t = (t - 1) / dt;
    return t * t + t + t + 1;
  }
  return 0;
}
}  // namespace

double sawBlep(double phase, double dt) {
  double p = phase - std::floor(phase);
  return 2 * p - 1 - blep(p, dt);
}

double squareBlep(double phase, double dt, double duty) {
  double p = phase - std::floor(phase);
  double v = p < duty ? 1 : -1;
  v += blep(p, dt);
  double q = p - duty;
  q -= std::floor(q);
  v -= blep(q, dt);
  return v;
}

double adsr(double t, double length, double a, double d, double s, double r) {
  if (t < 0) return 0;
  double v;
  if (t < a)
    v = t / a;
  else if (t < a + d)
    v = 1 - (1 - s) * (t - a) / d;
  else
    v = s;
  if (t > length) {
    double k = (t - length) / r;
    if (k >= 1) return 0;
    // Release from the level reached at note-off.
    double at = length < a ? length / a : (length < a + d ? 1 - (1 - s) * (length - a) / d : s);
    return at * (1 - k) * (1 - k);
  }
  return v;
}

double Svf::step(double x, double cutoff, double q) {
  double f = 2 * std::sin(M_PI * std::min(cutoff, kRate * 0.2) / kRate);
  double hp = x - lp - bp / q;
  bp += f * hp;
  lp += f * bp;
  return hp;
}

double Svf::lowpass(double x, double cutoff, double q) {
  step(x, cutoff, q);
  return lp;
}

double Svf::bandpass(double x, double cutoff, double q) {
  step(x, cutoff, q);
  return bp;
}

double Svf::highpass(double x, double cutoff, double q) { return step(x, cutoff, q); }

double OnePole::lowpass(double x, double cutoff) {
  double a = 1 - std::exp(-2 * M_PI * cutoff / kRate);
  z += a * (x - z);
  return z;
}

double OnePole::highpass(double x, double cutoff) { return x - lowpass(x, cutoff); }

Reverb::Reverb(double room, double damp, double width) : room_(room), damp_(damp), width_(width) {
  const int combLen[4] = {1116, 1277, 1422, 1557};
  const int allLen[2] = {556, 341};
  for (int ch = 0; ch < 2; ++ch) {
    for (int n : combLen)
      combs_[ch].push_back({std::vector<float>(static_cast<size_t>(n + ch * 23)), 0, 0});
    for (int n : allLen)
      alls_[ch].push_back({std::vector<float>(static_cast<size_t>(n + ch * 23)), 0});
  }
}

void Reverb::process(const Stereo& in, Stereo& out, double wet) {
  out = Stereo(in.size());
  float fb = static_cast<float>(room_), d = static_cast<float>(damp_);
  for (size_t n = 0; n < in.size(); ++n) {
    float x = 0.015f * (in.l[n] + in.r[n]);
    float o[2] = {0, 0};
    for (int ch = 0; ch < 2; ++ch) {
      for (auto& c : combs_[ch]) {
        float y = c.buf[c.i];
        c.store = y * (1 - d) + c.store * d;
        c.buf[c.i] = x + c.store * fb;
        if (++c.i >= c.buf.size()) c.i = 0;
        o[ch] += y;
      }
      for (auto& a : alls_[ch]) {
        float b = a.buf[a.i];
        a.buf[a.i] = o[ch] + b * 0.5f;
        o[ch] = b - o[ch];
        if (++a.i >= a.buf.size()) a.i = 0;
      }
    }
    float w1 = static_cast<float>(wet * (width_ / 2 + 0.5)),
          w2 = static_cast<float>(wet * ((1 - width_) / 2));
    out.l[n] = o[0] * w1 + o[1] * w2;
    out.r[n] = o[1] * w1 + o[0] * w2;
  }
}

void addInto(Mono& dst, const Mono& src, size_t at, double gain) {
  for (size_t i = 0; i < src.size() && at + i < dst.size(); ++i)
    dst[at + i] += static_cast<float>(static_cast<double>(src[i]) * gain);
}

void addInto(Stereo& dst, const Mono& src, size_t at, double gain, double pan) {
  double gl = gain * std::cos((pan + 1) * M_PI / 4) * M_SQRT2,
         gr = gain * std::sin((pan + 1) * M_PI / 4) * M_SQRT2;
  for (size_t i = 0; i < src.size() && at + i < dst.size(); ++i) {
    dst.l[at + i] += static_cast<float>(static_cast<double>(src[i]) * gl);
    dst.r[at + i] += static_cast<float>(static_cast<double>(src[i]) * gr);
  }
}

void normalise(Mono& m, double peak) {
  float mx = 0;
  for (float v : m) mx = std::max(mx, std::fabs(v));
  if (mx <= 0) return;
  float g = static_cast<float>(peak / static_cast<double>(mx));
  for (float& v : m) v *= g;
}

void normalise(Stereo& s, double peak) {
  float mx = 0;
  for (size_t i = 0; i < s.size(); ++i) mx = std::max({mx, std::fabs(s.l[i]), std::fabs(s.r[i])});
  if (mx <= 0) return;
  float g = static_cast<float>(peak / static_cast<double>(mx));
  for (size_t i = 0; i < s.size(); ++i) {
    s.l[i] *= g;
    s.r[i] *= g;
  }
}

void softClip(Stereo& s, double drive) {
  float k = static_cast<float>(drive), norm = std::tanh(k);
  for (size_t i = 0; i < s.size(); ++i) {
    s.l[i] = std::tanh(k * s.l[i]) / norm;
    s.r[i] = std::tanh(k * s.r[i]) / norm;
  }
}

void fadeEdges(Mono& m, double inSec, double outSec) {
  size_t ni = static_cast<size_t>(inSec * kRate), no = static_cast<size_t>(outSec * kRate);
  for (size_t i = 0; i < ni && i < m.size(); ++i) m[i] *= static_cast<float>(i) / ni;
  for (size_t i = 0; i < no && i < m.size(); ++i) m[m.size() - 1 - i] *= static_cast<float>(i) / no;
}

}  // namespace gen::synth
