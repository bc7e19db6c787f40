#include "engine/render/SoftwareBlend.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng::blend {
namespace {

#if defined(__SSE2__)
// Four pixels at a time with SSE2 (every x86-64 has it): 16-bit lanes B, G, R, A per pixel.

// Source lanes of one half (two pixels) as B, G, R, A.
template <Order O>
inline __m128i lanes(__m128i v) {
  if constexpr (O == Order::RGBA) {
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 0, 1, 2));
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(3, 0, 1, 2));
  } else if constexpr (O == Order::XRGB) {
    v = _mm_or_si128(v, _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0));
  }
  return v;
}

// d + (s - d) * w / 256 per lane, w the weight of the source alpha (faded by `fade` / 256,
// colours tinted by `tint` / 256 when Modded).
template <Order O, bool Modded>
inline __m128i overHalf(__m128i s, __m128i d, __m128i tint, __m128i fade) {
  s = lanes<O>(s);
  if constexpr (Modded) s = _mm_srli_epi16(_mm_mullo_epi16(s, tint), 8);
  __m128i a =
      _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  if constexpr (Modded) a = _mm_srli_epi16(_mm_mullo_epi16(a, fade), 8);
  a = _mm_add_epi16(a, _mm_srli_epi16(a, 7));
  const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), a);
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, a), _mm_mullo_epi16(d, keep)), 8);
}

template <Order O, bool Modded>
inline void over4(std::uint32_t* d, const std::uint32_t* s, __m128i tint, __m128i fade) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  if constexpr (O != Order::XRGB) {
    // Four clear pixels leave the target as it is; four opaque ones without mods replace it.
    const __m128i alpha = _mm_and_si128(sv, _mm_set1_epi32(int(0xFF000000u)));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) return;
    if (!Modded &&
        _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(int(0xFF000000u)))) == 0xFFFF) {
      const __m128i lo = lanes<O>(_mm_unpacklo_epi8(sv, zero)),
                    hi = lanes<O>(_mm_unpackhi_epi8(sv, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));
      return;
    }
  }
  const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  const __m128i lo =
      overHalf<O, Modded>(_mm_unpacklo_epi8(sv, zero), _mm_unpacklo_epi8(dv, zero), tint, fade);
  const __m128i hi =
      overHalf<O, Modded>(_mm_unpackhi_epi8(sv, zero), _mm_unpackhi_epi8(dv, zero), tint, fade);
  const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
}

template <Order O>
inline void copy4(std::uint32_t* d, const std::uint32_t* s) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
  const __m128i lo = lanes<O>(_mm_unpacklo_epi8(sv, zero)),
                hi = lanes<O>(_mm_unpackhi_epi8(sv, zero));
  const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
}
#endif

// 0xAARRGGBB from a source pixel (loops below stay free of branches, so compilers vectorise).
template <Order O>
inline std::uint32_t word(std::uint32_t w) {
  if constexpr (O == Order::RGBA) {
    // Bytes R, G, B, A: little-endian words 0xAABBGGRR, big-endian 0xRRGGBBAA.
    if constexpr (std::endian::native == std::endian::little)
      return (w & 0xFF00FF00u) | ((w >> 16) & 0xFFu) | ((w & 0xFFu) << 16);
    else
      return (w >> 8) | (w << 24);
  } else if constexpr (O == Order::XRGB) {
    return w | 0xFF000000u;
  } else {
    return w;
  }
}

// d + (s - d) * a / 256 for the red and blue, then the green channel, with a in 0..256.
inline std::uint32_t mix(std::uint32_t s, std::uint32_t d, std::uint32_t a) {
  const std::uint32_t rb = (((s & 0xFF00FFu) * a + (d & 0xFF00FFu) * (256 - a)) >> 8) & 0xFF00FFu;
  const std::uint32_t g = (((s & 0x00FF00u) * a + (d & 0x00FF00u) * (256 - a)) >> 8) & 0x00FF00u;
  return rb | g;
}

// Alpha 0..255 as a weight 0..256 (255 gives the source exactly, 0 leaves the target).
inline std::uint32_t weight(std::uint32_t a) { return a + (a >> 7); }

template <Order O>
void blendRow(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int w,
              bool keepAlpha) {
  if (keepAlpha) {
    for (int i = 0; i < w; ++i) {
      const std::uint32_t c = word<O>(s[i]), o = d[i], a = c >> 24;
      const std::uint32_t na = a + (((o >> 24) * (255 - a)) >> 8);
      d[i] = mix(c, o, weight(a)) | (na << 24);
    }
    return;
  }
  int i = 0;
#if defined(__SSE2__)
  for (; i + 4 <= w; i += 4)
    over4<O, false>(d + i, s + i, _mm_setzero_si128(), _mm_setzero_si128());
#endif
  for (; i < w; ++i) {
    const std::uint32_t c = word<O>(s[i]);
    d[i] = mix(c, d[i], weight(c >> 24)) | 0xFF000000u;
  }
}

template <Order O, bool Tinted>
void blendModRowAs(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int w,
                   bool keepAlpha, std::uint32_t wr, std::uint32_t wg, std::uint32_t wb,
                   std::uint32_t wa) {
  int i = 0;
#if defined(__SSE2__)
  if (!keepAlpha) {
    const auto r = short(Tinted ? wr : 256), g = short(Tinted ? wg : 256),
               b = short(Tinted ? wb : 256);
    const __m128i tint = _mm_set_epi16(256, r, g, b, 256, r, g, b),
                  fade = _mm_set1_epi16(short(wa));
    for (; i + 4 <= w; i += 4) over4<O, true>(d + i, s + i, tint, fade);
  }
#endif
  for (; i < w; ++i) {
    std::uint32_t c = word<O>(s[i]);
    if constexpr (Tinted) {
      c = (((((c >> 16) & 0xFFu) * wr) >> 8) << 16) | (((((c >> 8) & 0xFFu) * wg) >> 8) << 8) |
          (((c & 0xFFu) * wb) >> 8) | (c & 0xFF000000u);
    }
    const std::uint32_t o = d[i], a = ((c >> 24) * wa) >> 8;
    const std::uint32_t na = keepAlpha ? a + (((o >> 24) * (255 - a)) >> 8) : 255;
    d[i] = mix(c, o, weight(a)) | (na << 24);
  }
}

template <Order O>
void blendModRow(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int w,
                 bool keepAlpha, std::uint32_t mr, std::uint32_t mg, std::uint32_t mb,
                 std::uint32_t ma) {
  const std::uint32_t wr = weight(mr), wg = weight(mg), wb = weight(mb), wa = weight(ma);
  if (mr != 255 || mg != 255 || mb != 255)
    blendModRowAs<O, true>(d, s, w, keepAlpha, wr, wg, wb, wa);
  else
    blendModRowAs<O, false>(d, s, w, keepAlpha, wr, wg, wb, wa);
}

// A copy; colour mods multiply (as SDL's copy with mods does), the result is opaque.
template <Order O>
void copyRow(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int w,
             std::uint32_t mr, std::uint32_t mg, std::uint32_t mb) {
  if (mr == 255 && mg == 255 && mb == 255) {
    if constexpr (O == Order::RGBA) {
      int i = 0;
#if defined(__SSE2__)
      for (; i + 4 <= w; i += 4) copy4<O>(d + i, s + i);
#endif
      for (; i < w; ++i) d[i] = word<O>(s[i]) | 0xFF000000u;
    } else {
      std::memcpy(d, s, std::size_t(w) * 4);
      for (int i = 0; i < w; ++i) d[i] |= 0xFF000000u;
    }
    return;
  }
  const std::uint32_t wr = weight(mr), wg = weight(mg), wb = weight(mb);
  for (int i = 0; i < w; ++i) {
    const std::uint32_t c = word<O>(s[i]);
    d[i] = 0xFF000000u | (((((c >> 16) & 0xFFu) * wr) >> 8) << 16) |
           (((((c >> 8) & 0xFFu) * wg) >> 8) << 8) | (((c & 0xFFu) * wb) >> 8);
  }
}

template <Order O>
void drawAs(const Target& dst, int dx, int dy, const Source& src, int sx, int sy, int w, int h,
            bool blend, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  const bool plain = r == 255 && g == 255 && b == 255 && a == 255;
  for (int y = 0; y < h; ++y) {
    auto* d = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(dst.pixels) +
                                               std::ptrdiff_t(dy + y) * dst.pitch) +
              dx;
    // Rows of 4-byte pixels start 4-aligned (texture pixels and SDL surfaces both are).
    const auto* s =
        reinterpret_cast<const std::uint32_t*>(src.pixels + std::ptrdiff_t(sy + y) * src.pitch) +
        sx;
    if (!blend)
      copyRow<O>(d, s, w, r, g, b);
    else if (plain)
      blendRow<O>(d, s, w, dst.alpha);
    else
      blendModRow<O>(d, s, w, dst.alpha, r, g, b, a);
  }
}

}  // namespace

void draw(const Target& dst, int dx, int dy, const Source& src, int sx, int sy, int w, int h,
          bool blend, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  if (!dst.pixels || !src.pixels || w <= 0 || h <= 0) return;
  // An opaque source blended at full alpha is a copy.
  if (src.order == Order::XRGB && a == 255) blend = false;
  switch (src.order) {
    case Order::RGBA:
      drawAs<Order::RGBA>(dst, dx, dy, src, sx, sy, w, h, blend, r, g, b, a);
      break;
    case Order::ARGB:
      drawAs<Order::ARGB>(dst, dx, dy, src, sx, sy, w, h, blend, r, g, b, a);
      break;
    case Order::XRGB:
      drawAs<Order::XRGB>(dst, dx, dy, src, sx, sy, w, h, blend, r, g, b, a);
      break;
  }
}

void fill(const Target& dst, int x, int y, int w, int h, std::uint32_t rgb) {
  if (!dst.pixels || w <= 0 || h <= 0) return;
  const std::uint32_t word = 0xFF000000u | (rgb & 0xFFFFFF);
  for (int row = 0; row < h; ++row) {
    auto* d = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(dst.pixels) +
                                               std::ptrdiff_t(y + row) * dst.pitch) +
              x;
    for (int i = 0; i < w; ++i) d[i] = word;
  }
}

}  // namespace eng::blend
