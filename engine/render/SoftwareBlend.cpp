#include "engine/render/SoftwareBlend.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ENG_BLEND_AVX2 1
#define ENG_AVX2 __attribute__((target("avx2")))
#endif

namespace eng::blend {
namespace {

Width detectWidth() {
#if defined(ENG_BLEND_AVX2)
  __builtin_cpu_init();  // runs before other static constructors may have
  if (__builtin_cpu_supports("avx2")) return Width::Eight;
#endif
#if defined(__SSE2__)
  return Width::Four;
#else
  return Width::One;
#endif
}

const Width kWidest = detectWidth();
Width g_width = kWidest;

// --- one pixel at a time ------------------------------------------------------------------------

// 0xAARRGGBB from a source pixel.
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

// The mods of one draw as weights: colour (wr, wg, wb) and alpha (wa), 0..256.
struct Mods {
  std::uint32_t wr = 256, wg = 256, wb = 256, wa = 256;
  bool tinted = false, faded = false;
  Mods(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
      : wr(weight(r)), wg(weight(g)), wb(weight(b)), wa(weight(a)) {
    tinted = r != 255 || g != 255 || b != 255;
    faded = a != 255;
  }
  bool plain() const { return !tinted && !faded; }
};

// One source word (0xAARRGGBB) blended over a target word.
inline std::uint32_t over(std::uint32_t c, std::uint32_t o, const Mods& m, bool keepAlpha) {
  if (m.tinted) {
    c = (((((c >> 16) & 0xFFu) * m.wr) >> 8) << 16) | (((((c >> 8) & 0xFFu) * m.wg) >> 8) << 8) |
        (((c & 0xFFu) * m.wb) >> 8) | (c & 0xFF000000u);
  }
  const std::uint32_t a = m.faded ? ((c >> 24) * m.wa) >> 8 : c >> 24;
  const std::uint32_t na = keepAlpha ? a + (((o >> 24) * (255 - a)) >> 8) : 255;
  return mix(c, o, weight(a)) | (na << 24);
}

inline std::uint32_t copied(std::uint32_t c, const Mods& m) {
  if (!m.tinted) return c | 0xFF000000u;
  return 0xFF000000u | (((((c >> 16) & 0xFFu) * m.wr) >> 8) << 16) |
         (((((c >> 8) & 0xFFu) * m.wg) >> 8) << 8) | (((c & 0xFFu) * m.wb) >> 8);
}

#if defined(__SSE2__)
// --- four pixels at a time (SSE2): 16-bit lanes B, G, R, A per pixel ---------------------------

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
inline void over4(std::uint32_t* d, __m128i sv, __m128i tint, __m128i fade) {
  const __m128i zero = _mm_setzero_si128();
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

inline __m128i tint4(const Mods& m) {
  const auto r = short(m.tinted ? m.wr : 256), g = short(m.tinted ? m.wg : 256),
             b = short(m.tinted ? m.wb : 256);
  return _mm_set_epi16(256, r, g, b, 256, r, g, b);
}
#endif

#if defined(ENG_BLEND_AVX2)
// --- eight pixels at a time (AVX2): the same lanes, two halves of four ---------------------------

template <Order O>
ENG_AVX2 inline __m256i lanes8(__m256i v) {
  if constexpr (O == Order::RGBA) {
    v = _mm256_shufflelo_epi16(v, _MM_SHUFFLE(3, 0, 1, 2));
    v = _mm256_shufflehi_epi16(v, _MM_SHUFFLE(3, 0, 1, 2));
  } else if constexpr (O == Order::XRGB) {
    v = _mm256_or_si256(v,
                        _mm256_set_epi16(255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0));
  }
  return v;
}

template <Order O, bool Modded>
ENG_AVX2 inline __m256i overHalf8(__m256i s, __m256i d, __m256i tint, __m256i fade) {
  s = lanes8<O>(s);
  if constexpr (Modded) s = _mm256_srli_epi16(_mm256_mullo_epi16(s, tint), 8);
  __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                     _MM_SHUFFLE(3, 3, 3, 3));
  if constexpr (Modded) a = _mm256_srli_epi16(_mm256_mullo_epi16(a, fade), 8);
  a = _mm256_add_epi16(a, _mm256_srli_epi16(a, 7));
  const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(256), a);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, keep)),
                           8);
}

template <bool Masked>
ENG_AVX2 inline void store8(std::uint32_t* d, __m256i v, __m256i mask) {
  if constexpr (Masked)
    _mm256_maskstore_epi32(reinterpret_cast<int*>(d), mask, v);
  else
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
}

// Masked: only the lanes of `mask` are read from and written to the target (a row's last
// pixels).
template <Order O, bool Modded, bool Masked = false>
ENG_AVX2 inline void over8(std::uint32_t* d, __m256i sv, __m256i tint, __m256i fade,
                           __m256i mask = _mm256_setzero_si256()) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alphaMask = _mm256_set1_epi32(int(0xFF000000u));
  if constexpr (O != Order::XRGB) {
    const __m256i alpha = _mm256_and_si256(sv, alphaMask);
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) return;
    if (!Modded && _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaMask)) == -1) {
      const __m256i lo = lanes8<O>(_mm256_unpacklo_epi8(sv, zero)),
                    hi = lanes8<O>(_mm256_unpackhi_epi8(sv, zero));
      store8<Masked>(d, _mm256_packus_epi16(lo, hi), mask);
      return;
    }
  }
  const __m256i dv = Masked ? _mm256_maskload_epi32(reinterpret_cast<const int*>(d), mask)
                            : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
  const __m256i lo = overHalf8<O, Modded>(_mm256_unpacklo_epi8(sv, zero),
                                          _mm256_unpacklo_epi8(dv, zero), tint, fade);
  const __m256i hi = overHalf8<O, Modded>(_mm256_unpackhi_epi8(sv, zero),
                                          _mm256_unpackhi_epi8(dv, zero), tint, fade);
  store8<Masked>(d, _mm256_or_si256(_mm256_packus_epi16(lo, hi), alphaMask), mask);
}

// The lanes below n (0 to 8).
ENG_AVX2 inline __m256i lanesBelow(int n) {
  return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0));
}

ENG_AVX2 inline __m256i tint8(const Mods& m) {
  const auto r = short(m.tinted ? m.wr : 256), g = short(m.tinted ? m.wg : 256),
             b = short(m.tinted ? m.wb : 256);
  return _mm256_set_epi16(256, r, g, b, 256, r, g, b, 256, r, g, b, 256, r, g, b);
}

// A blended row, eight pixels at a time (the last ones masked); returns how many it did (all).
template <Order O, bool Modded>
ENG_AVX2 int blendRow8(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int w,
                       const Mods& m) {
  const __m256i tint = tint8(m), fade = _mm256_set1_epi16(short(m.wa));
  int i = 0;
  for (; i + 8 <= w; i += 8)
    over8<O, Modded>(d + i, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)), tint,
                     fade);
  if (i < w) {
    const __m256i mask = lanesBelow(w - i);
    over8<O, Modded, true>(d + i, _mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), mask),
                           tint, fade, mask);
  }
  return w;
}

// Eight RGBA pixels as opaque 0xFFRRGGBB words.
ENG_AVX2 inline __m256i copied8(__m256i sv) {
  const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(int(0xFF000000u));
  const __m256i lo = lanes8<Order::RGBA>(_mm256_unpacklo_epi8(sv, zero)),
                hi = lanes8<Order::RGBA>(_mm256_unpackhi_epi8(sv, zero));
  return _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque);
}

// A copied RGBA row, eight pixels at a time (the last ones masked); returns how many it did.
ENG_AVX2 int copyRgbaRow8(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int w) {
  int i = 0;
  for (; i + 8 <= w; i += 8)
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                        copied8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i))));
  if (i < w) {
    const __m256i mask = lanesBelow(w - i);
    _mm256_maskstore_epi32(
        reinterpret_cast<int*>(d + i), mask,
        copied8(_mm256_maskload_epi32(reinterpret_cast<const int*>(s + i), mask)));
  }
  return w;
}

// A mapped row, eight pixels at a time (the last ones masked): texels gathered by their
// fixed-point positions (transparent outside the picture) and blended. Returns how many it did
// (all); the positions are advanced past them.
template <bool Modded>
ENG_AVX2 int mappedRow8(std::uint32_t* __restrict d, int n, const Mapping& m, std::int32_t& fs,
                        std::int32_t& ft, std::int32_t stepS, std::int32_t stepT,
                        const Mods& mods) {
  const __m256i tint = tint8(mods), fade = _mm256_set1_epi16(short(mods.wa));
  const __m256i steps = _mm256_set_epi32(7, 6, 5, 4, 3, 2, 1, 0);
  __m256i vs =
      _mm256_add_epi32(_mm256_set1_epi32(fs), _mm256_mullo_epi32(steps, _mm256_set1_epi32(stepS)));
  __m256i vt =
      _mm256_add_epi32(_mm256_set1_epi32(ft), _mm256_mullo_epi32(steps, _mm256_set1_epi32(stepT)));
  const __m256i stepS8 = _mm256_set1_epi32(std::int32_t(std::uint32_t(stepS) * 8u)),
                stepT8 = _mm256_set1_epi32(std::int32_t(std::uint32_t(stepT) * 8u));
  const __m256i width = _mm256_set1_epi32(m.w), height = _mm256_set1_epi32(m.h),
                stride = _mm256_set1_epi32(m.stride), minus1 = _mm256_set1_epi32(-1);
  const int* base = reinterpret_cast<const int*>(m.texels);
  for (int i = 0; i < n; i += 8) {
    const __m256i sx = _mm256_srai_epi32(vs, 16), ty = _mm256_srai_epi32(vt, 16);
    __m256i inside = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpgt_epi32(sx, minus1), _mm256_cmpgt_epi32(width, sx)),
        _mm256_and_si256(_mm256_cmpgt_epi32(ty, minus1), _mm256_cmpgt_epi32(height, ty)));
    vs = _mm256_add_epi32(vs, stepS8);
    vt = _mm256_add_epi32(vt, stepT8);
    const bool last = i + 8 > n;
    const __m256i lanes = last ? lanesBelow(n - i) : minus1;
    inside = _mm256_and_si256(inside, lanes);
    if (_mm256_testz_si256(inside, inside)) continue;
    const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(ty, stride), sx);
    const __m256i texels =
        _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, index, inside, 4);
    if (last)
      over8<Order::RGBA, Modded, true>(d + i, texels, tint, fade, lanes);
    else
      over8<Order::RGBA, Modded>(d + i, texels, tint, fade);
  }
  const auto done = std::uint32_t(n);
  fs = std::int32_t(std::uint32_t(fs) + std::uint32_t(stepS) * done);
  ft = std::int32_t(std::uint32_t(ft) + std::uint32_t(stepT) * done);
  return n;
}
#endif

// --- rows -------------------------------------------------------------------------------------

template <Order O>
void blendRow(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int w, bool keepAlpha,
              const Mods& m) {
  int i = 0;
  if (!keepAlpha) {
#if defined(ENG_BLEND_AVX2)
    if (g_width == Width::Eight)
      i = m.plain() ? blendRow8<O, false>(d, s, w, m) : blendRow8<O, true>(d, s, w, m);
#endif
#if defined(__SSE2__)
    if (g_width != Width::One) {
      const __m128i tint = tint4(m), fade = _mm_set1_epi16(short(m.wa));
      for (; i + 4 <= w; i += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        if (m.plain())
          over4<O, false>(d + i, sv, tint, fade);
        else
          over4<O, true>(d + i, sv, tint, fade);
      }
    }
#endif
  }
  for (; i < w; ++i) d[i] = over(word<O>(s[i]), d[i], m, keepAlpha);
}

// A copy; colour mods multiply (as SDL's copy with mods does), the result is opaque. On a target
// without alpha an opaque source is copied as it stands.
template <Order O>
void copyRow(std::uint32_t* __restrict d, const std::uint32_t* __restrict s, int w, bool keepAlpha,
             const Mods& m) {
  int i = 0;
  if (!m.tinted) {
    if constexpr (O == Order::RGBA) {
#if defined(ENG_BLEND_AVX2)
      if (g_width == Width::Eight) i = copyRgbaRow8(d, s, w);
#endif
#if defined(__SSE2__)
      if (g_width != Width::One)
        for (; i + 4 <= w; i += 4) copy4<O>(d + i, s + i);
#endif
    } else {
      std::memcpy(d, s, std::size_t(w) * 4);
      if (O == Order::ARGB || keepAlpha)
        for (int k = 0; k < w; ++k) d[k] |= 0xFF000000u;
      return;
    }
  }
  for (; i < w; ++i) d[i] = copied(word<O>(s[i]), m);
}

template <Order O>
void drawAs(const Target& dst, int dx, int dy, const Source& src, int sx, int sy, int w, int h,
            bool blend, const Mods& m) {
  for (int y = 0; y < h; ++y) {
    auto* d = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(dst.pixels) +
                                               std::ptrdiff_t(dy + y) * dst.pitch) +
              dx;
    // Rows of 4-byte pixels start 4-aligned (texture pixels and SDL surfaces both are).
    const auto* s =
        reinterpret_cast<const std::uint32_t*>(src.pixels + std::ptrdiff_t(sy + y) * src.pitch) +
        sx;
    if (blend)
      blendRow<O>(d, s, w, dst.alpha, m);
    else
      copyRow<O>(d, s, w, dst.alpha, m);
  }
}

// Indices i >= 0 where f0 + i * df lies in [0, limit), widened by one on each side (the caller
// tests every pixel exactly; this only narrows the loop).
void narrow(double f0, double df, double limit, double& lo, double& hi) {
  if (std::fabs(df) < 1e-12) {
    if (f0 < -1 || f0 > limit + 1) lo = hi = 0;
    return;
  }
  double a = -f0 / df, b = (limit - f0) / df;
  if (a > b) std::swap(a, b);
  lo = std::max(lo, a - 1);
  hi = std::min(hi, b + 1);
}

constexpr double kOne = 65536.0;  // 16.16 fixed point

}  // namespace

Width width() { return g_width; }

void useWidth(Width w) { g_width = std::min(w, kWidest); }

void draw(const Target& dst, int dx, int dy, const Source& src, int sx, int sy, int w, int h,
          bool blend, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  if (!dst.pixels || !src.pixels || w <= 0 || h <= 0) return;
  // An opaque source blended at full alpha is a copy.
  if (src.order == Order::XRGB && a == 255) blend = false;
  const Mods m(r, g, b, a);
  switch (src.order) {
    case Order::RGBA:
      drawAs<Order::RGBA>(dst, dx, dy, src, sx, sy, w, h, blend, m);
      break;
    case Order::ARGB:
      drawAs<Order::ARGB>(dst, dx, dy, src, sx, sy, w, h, blend, m);
      break;
    case Order::XRGB:
      drawAs<Order::XRGB>(dst, dx, dy, src, sx, sy, w, h, blend, m);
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

bool mappable(const Mapping& m) {
  // Fixed point along a row needs steps below a few thousand texels per pixel.
  return m.texels && m.w > 0 && m.h > 0 && m.w <= 32767 && m.h <= 32767 &&
         std::fabs(m.dsx) <= 4096 && std::fabs(m.dtx) <= 4096 && std::isfinite(m.s00) &&
         std::isfinite(m.t00) && std::isfinite(m.dsy) && std::isfinite(m.dty);
}

void Mapping::setSteps() {
  stepS = std::int32_t(std::lround(dsx * kOne));
  stepT = std::int32_t(std::lround(dtx * kOne));
}

MappedRow mappedRow(const Mapping& m, int j) {
  MappedRow row;
  const double s0 = m.s00 + j * m.dsy, t0 = m.t00 + j * m.dty;
  double lo = 0, hi = m.boxW;
  narrow(s0, m.dsx, m.w, lo, hi);
  narrow(t0, m.dtx, m.h, lo, hi);
  row.i0 = std::clamp(int(std::floor(lo)), 0, m.boxW);
  row.i1 = std::clamp(int(std::ceil(hi)), row.i0, m.boxW);
  // Floor, not truncation, so that texels just left of or above the picture stay outside.
  row.s = std::int32_t(std::floor((s0 + row.i0 * m.dsx) * kOne));
  row.t = std::int32_t(std::floor((t0 + row.i0 * m.dtx) * kOne));
  return row;
}

void drawMapped(const Target& dst, int x, int y, int w, int h, const Mapping& m, std::uint8_t r,
                std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  if (!dst.pixels || !mappable(m) || w <= 0 || h <= 0) return;
  const Mods mods(r, g, b, a);
  const auto* texels = reinterpret_cast<const std::uint32_t*>(m.texels);
  const auto width = std::uint32_t(m.w), height = std::uint32_t(m.h);
  const std::size_t stride = std::size_t(m.stride);
  for (int row = y; row < y + h; ++row) {
    const MappedRow mr = mappedRow(m, row - m.y0);
    // The part of the row inside the rectangle, with the positions of its first pixel.
    const int from = std::max(mr.i0, x - m.x0), to = std::min(mr.i1, x - m.x0 + w);
    if (from >= to) continue;
    const auto skip = std::uint32_t(from - mr.i0);
    std::int32_t fs = std::int32_t(std::uint32_t(mr.s) + std::uint32_t(m.stepS) * skip),
                 ft = std::int32_t(std::uint32_t(mr.t) + std::uint32_t(m.stepT) * skip);
    auto* d = reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(dst.pixels) +
                                               std::ptrdiff_t(row) * dst.pitch) +
              m.x0 + from;
    const int n = to - from;
    int i = 0;
#if defined(ENG_BLEND_AVX2)
    if (g_width == Width::Eight && !dst.alpha)
      i = mods.plain() ? mappedRow8<false>(d, n, m, fs, ft, m.stepS, m.stepT, mods)
                       : mappedRow8<true>(d, n, m, fs, ft, m.stepS, m.stepT, mods);
#endif
    for (; i < n; ++i) {
      const auto sx = std::uint32_t(fs >> 16), ty = std::uint32_t(ft >> 16);  // negative: huge
      fs = std::int32_t(std::uint32_t(fs) + std::uint32_t(m.stepS));
      ft = std::int32_t(std::uint32_t(ft) + std::uint32_t(m.stepT));
      if (sx >= width || ty >= height) continue;
      const std::uint32_t c = word<Order::RGBA>(texels[ty * stride + sx]);
      if ((c >> 24) == 0) continue;
      d[i] = over(c, d[i], mods, dst.alpha);
    }
  }
}

}  // namespace eng::blend
