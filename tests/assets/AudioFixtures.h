#pragma once
// Sounds made by the tests: a PCM WAV (exact samples) and an Ogg Vorbis file like the package's.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include <vorbis/vorbisenc.h>

namespace fixtures {

// Stereo 16-bit WAV at 44.1 kHz holding the given frames (left, right interleaved).
inline std::vector<std::uint8_t> wav(const std::vector<std::int16_t>& interleaved) {
  std::vector<std::uint8_t> out;
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
  auto u16 = [&](std::uint16_t v) { out.push_back(static_cast<std::uint8_t>(v)); out.push_back(static_cast<std::uint8_t>(v >> 8)); };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  const auto dataSize = static_cast<std::uint32_t>(interleaved.size() * 2);
  tag("RIFF"); u32(36 + dataSize); tag("WAVE");
  tag("fmt "); u32(16); u16(1); u16(2); u32(44100); u32(44100 * 4); u16(4); u16(16);
  tag("data"); u32(dataSize);
  for (std::int16_t s : interleaved) u16(static_cast<std::uint16_t>(s));
  return out;
}

// `frames` frames of a constant value on both channels.
inline std::vector<std::uint8_t> constantWav(std::size_t frames, std::int16_t value) {
  return wav(std::vector<std::int16_t>(frames * 2, value));
}

// A mono sine tone as Ogg Vorbis, 44.1 kHz.
inline std::vector<std::uint8_t> oggTone(double seconds, double hz = 440) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  vorbis_encode_init_vbr(&vi, 1, 44100, 0.3f);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  std::vector<std::uint8_t> out;
  ogg_page og;
  ogg_packet op, header, comm, code;
  auto emit = [&](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comm);
  ogg_stream_packetin(&os, &code);
  while (ogg_stream_flush(&os, &og)) emit(og);
  const int total = static_cast<int>(seconds * 44100);
  int written = 0;
  bool eos = false;
  while (!eos) {
    const int n = std::min(1024, total - written);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; ++i)
        buf[0][i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * (written + i) / 44100.0));
      vorbis_analysis_wrote(&vd, n);
      written += n;
    } else {
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          emit(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

}  // namespace fixtures
