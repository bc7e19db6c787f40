#include "engine/text/TrueTypeFace.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/core/Log.h"

namespace eng {
namespace {

constexpr std::size_t kMaxCachedGlyphs = 8192;
constexpr int kMaxPixelSize = 1024;

int pixelSize(double size) {
  return std::clamp(static_cast<int>(std::lround(size)), 1, kMaxPixelSize);
}

}  // namespace

std::unique_ptr<TrueTypeFace> TrueTypeFace::load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::warn("font " + path + ": cannot be read");
    return nullptr;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  std::vector<unsigned char> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
  if (size <= 0 || !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    log::warn("font " + path + ": cannot be read");
    return nullptr;
  }
  return fromBytes(std::move(bytes), path);
}

std::unique_ptr<TrueTypeFace> TrueTypeFace::fromBytes(std::vector<unsigned char> bytes,
                                                      const std::string& label) {
  std::unique_ptr<TrueTypeFace> face(new TrueTypeFace(std::move(bytes), label));
  if (!face->probe_) return nullptr;
  return face;
}

TrueTypeFace::TrueTypeFace(std::vector<unsigned char> bytes, std::string label)
    : bytes_(std::move(bytes)), label_(std::move(label)) {
  // TTF_Init counts its callers; the destructor gives the reference back.
  if (TTF_Init() != 0) {
    log::warn("font " + label_ + ": SDL_ttf cannot start: " + TTF_GetError());
    return;
  }
  probe_ = sized(32, false);
  if (!probe_) log::warn("font " + label_ + ": not a usable font: " + TTF_GetError());
}

TrueTypeFace::~TrueTypeFace() {
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  fonts_.clear();
  TTF_Quit();
}

_TTF_Font* TrueTypeFace::sized(double size, bool bold) {
  const SizeKey key{pixelSize(size), bold};
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (bytes_.empty()) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
  TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, key.first) : nullptr;
  if (!font) return nullptr;
  if (bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  fonts_[key] = font;
  return font;
}

bool TrueTypeFace::hasGlyph(char32_t cp) const {
  return probe_ && TTF_GlyphIsProvided32(probe_, static_cast<Uint32>(cp)) != 0;
}

LineMetrics TrueTypeFace::lineMetrics(double size, bool bold) {
  TTF_Font* f = sized(size, bold);
  if (!f) return {size * 0.8, size * 1.2};
  return {static_cast<double>(TTF_FontAscent(f)), static_cast<double>(TTF_FontLineSkip(f))};
}

double TrueTypeFace::advance(char32_t cp, double size, bool bold) {
  TTF_Font* f = sized(size, bold);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  if (!f || TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) != 0)
    return 0;
  return adv;
}

double TrueTypeFace::kerning(char32_t left, char32_t right, double size, bool bold) {
  TTF_Font* f = sized(size, bold);
  if (!f) return 0;
  return TTF_GetFontKerningSizeGlyphs32(f, static_cast<Uint32>(left), static_cast<Uint32>(right));
}

const TrueTypeFace::Glyph* TrueTypeFace::glyph(char32_t cp, double size, bool bold) {
  const auto key = std::make_tuple(pixelSize(size), bold, cp);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  TTF_Font* f = sized(size, bold);
  if (!f) return nullptr;
  int minx = 0, maxx = 0, miny = 0, maxy = 0, adv = 0;
  if (TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) != 0)
    return nullptr;
  if (glyphs_.size() >= kMaxCachedGlyphs) glyphs_.clear();
  Glyph& g = glyphs_[key];
  SDL_Surface* rendered =
      TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
  if (!rendered) return &g;  // a blank glyph (space)
  SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!s) return &g;
  // SDL_ttf puts the pen at the surface's left edge (shifted right by a negative left bearing)
  // and the line's ascent at its top (pushed down by a glyph that rises above it).
  const int ascent = TTF_FontAscent(f);
  g.dx = std::min(0, minx);
  g.dy = -std::max(ascent, maxy);
  g.image.width = s->w;
  g.image.height = s->h;
  g.image.rgba.resize(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4);
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const auto* row =
        static_cast<const std::uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
    std::uint8_t* dst =
        &g.image.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(s->w) * 4];
    for (int x = 0; x < s->w; ++x) {
      const std::uint8_t a = row[x * 4 + 3];
      dst[x * 4 + 0] = dst[x * 4 + 1] = dst[x * 4 + 2] = dst[x * 4 + 3] = a;
    }
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return &g;
}

void TrueTypeFace::drawGlyph(Canvas& canvas, char32_t cp, double size, bool bold, double x,
                             double baseline, Rgb color) {
  const Glyph* g = glyph(cp, size, bold);
  if (!g || g->image.width == 0) return;
  // Whole pixels keep hinted glyphs sharp.
  const double left = std::round(x) + g->dx;
  const double top = std::round(baseline) + g->dy;
  drawBitmap(canvas, g->image, 0, 0, g->image.width, g->image.height, left, top, g->image.width,
             g->image.height, color);
}

}  // namespace eng
