#pragma once
// Sounds made by the tests: a PCM WAV (exact samples) and an Ogg Vorbis file like the package's.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "sound/Sounds.h"  // the asset generator's

namespace fixtures {

// Stereo 16-bit WAV at 44.1 kHz holding the given frames (left, right interleaved).
inline std::vector<std::uint8_t> wav(const std::vector<std::int16_t>& interleaved) {
  std::vector<std::uint8_t> out;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  const auto dataSize = static_cast<std::uint32_t>(interleaved.size() * 2);
  tag("RIFF");
  u32(36 + dataSize);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(2);
  u32(44100);
  u32(44100 * 4);
  u16(4);
  u16(16);
  tag("data");
  u32(dataSize);
  for (std::int16_t s : interleaved) u16(static_cast<std::uint16_t>(s));
  return out;
}

// `frames` frames of a constant value on both channels.
inline std::vector<std::uint8_t> constantWav(std::size_t frames, std::int16_t value) {
  return wav(std::vector<std::int16_t>(frames * 2, value));
}

// A mono sine tone as Ogg Vorbis, 44.1 kHz, encoded as the generator encodes the package's sounds.
inline std::vector<std::uint8_t> oggTone(double seconds, double hz = 440) {
  gen::synth::Mono tone(static_cast<std::size_t>(seconds * gen::synth::kRate));
  for (std::size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<float>(
        0.5 * std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / gen::synth::kRate));
  return gen::synth::encodeOgg(tone, 0.3f, 1);
}

}  // namespace fixtures
