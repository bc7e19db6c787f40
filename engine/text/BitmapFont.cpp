#include "engine/text/BitmapFont.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <pugixml.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace eng {
namespace {

// Faux bold: the glyph is drawn a second time this far to the right.
double boldShift(double size) { return std::max(1.0, size / 32.0); }

std::uint64_t pairKey(char32_t a, char32_t b) {
  return (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint64_t>(b);
}

}  // namespace

std::optional<BitmapFontDescriptor> BitmapFontDescriptor::parse(const std::string& xml,
                                                                std::string* error) {
  auto fail = [error](const std::string& message) -> std::optional<BitmapFontDescriptor> {
    if (error) *error = message;
    return std::nullopt;
  };
  pugi::xml_document doc;
  const auto result = doc.load_buffer(xml.data(), xml.size());
  if (!result) return fail(std::string("not XML: ") + result.description());
  const pugi::xml_node font = doc.child("font");
  if (!font) return fail("no <font> element");

  BitmapFontDescriptor d;
  const auto info = font.child("info");
  d.face = info.attribute("face").as_string();
  const int size = info.attribute("size").as_int();  // negative in some exporters
  d.size = size == std::numeric_limits<int>::min() ? 0 : std::abs(size);
  const auto common = font.child("common");
  d.lineHeight = common.attribute("lineHeight").as_int();
  d.base = common.attribute("base").as_int();
  d.scaleW = common.attribute("scaleW").as_int();
  d.scaleH = common.attribute("scaleH").as_int();
  if (common.attribute("pages").as_int(1) != 1) return fail("only one-page fonts are supported");
  d.pageFile = font.child("pages").child("page").attribute("file").as_string();
  if (d.pageFile.empty()) return fail("no page image");
  if (d.lineHeight <= 0) return fail("lineHeight must be positive");
  if (d.size <= 0) d.size = d.lineHeight;

  for (const auto c : font.child("chars").children("char")) {
    const long long id = c.attribute("id").as_llong(-1);
    if (id < 0 || id > 0x10FFFF) continue;
    BitmapGlyph g;
    g.x = c.attribute("x").as_int();
    g.y = c.attribute("y").as_int();
    g.width = std::max(0, c.attribute("width").as_int());
    g.height = std::max(0, c.attribute("height").as_int());
    g.xoffset = c.attribute("xoffset").as_int();
    g.yoffset = c.attribute("yoffset").as_int();
    g.xadvance = c.attribute("xadvance").as_int();
    d.glyphs[static_cast<char32_t>(id)] = g;
  }
  if (d.glyphs.empty()) return fail("no glyphs");
  for (const auto k : font.child("kernings").children("kerning")) {
    const long long a = k.attribute("first").as_llong(-1), b = k.attribute("second").as_llong(-1);
    if (a < 0 || b < 0 || a > 0x10FFFF || b > 0x10FFFF) continue;
    d.kernings[pairKey(static_cast<char32_t>(a), static_cast<char32_t>(b))] =
        k.attribute("amount").as_int();
  }
  return d;
}

BitmapFont::BitmapFont(BitmapFontDescriptor descriptor, Bitmap page)
    : desc_(std::move(descriptor)), page_(std::move(page)) {}

std::unique_ptr<BitmapFont> BitmapFont::load(const std::string& fntPath) {
  std::ifstream in(fntPath, std::ios::binary);
  if (!in) {
    log::warn("bitmap font " + fntPath + ": cannot be read");
    return nullptr;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string error;
  auto desc = BitmapFontDescriptor::parse(buffer.str(), &error);
  if (!desc) {
    log::warn("bitmap font " + fntPath + ": " + error);
    return nullptr;
  }
  // The page is looked up beside the descriptor; a path that climbs out of it is refused.
  const std::filesystem::path pageName(desc->pageFile);
  if (pageName.is_absolute() || pageName.lexically_normal().string().rfind("..", 0) == 0) {
    log::warn("bitmap font " + fntPath + ": page path leaves the font's folder");
    return nullptr;
  }
  const auto pagePath = std::filesystem::path(fntPath).parent_path() / pageName;
  Bitmap page;
  if (!loadBitmapFile(pagePath.string(), page, &error)) {
    log::warn("bitmap font " + fntPath + ": page " + pagePath.string() + ": " + error);
    return nullptr;
  }
  return std::make_unique<BitmapFont>(std::move(*desc), std::move(page));
}

bool BitmapFont::hasGlyph(char32_t cp) const { return desc_.glyphs.count(cp) != 0; }

double BitmapFont::scale(double size) const { return size / desc_.size; }

LineMetrics BitmapFont::lineMetrics(double size, bool) {
  const double s = scale(size);
  return {desc_.base * s, desc_.lineHeight * s};
}

double BitmapFont::advance(char32_t cp, double size, bool bold) {
  const auto it = desc_.glyphs.find(cp);
  if (it == desc_.glyphs.end()) return 0;
  return it->second.xadvance * scale(size) + (bold ? boldShift(size) : 0.0);
}

double BitmapFont::kerning(char32_t left, char32_t right, double size, bool) {
  const auto it = desc_.kernings.find(pairKey(left, right));
  return it == desc_.kernings.end() ? 0.0 : it->second * scale(size);
}

std::size_t BitmapFont::DrawnHash::operator()(const DrawnKey& k) const {
  std::size_t h = std::hash<std::uint64_t>()((std::uint64_t(k.codePoint) << 32) ^ k.color ^
                                             (std::uint64_t(k.bold) << 31));
  for (double v : {k.size, k.fx, k.fy}) h = h * 1000003u ^ std::hash<double>()(v);
  return h;
}

void BitmapFont::setKeepDrawnGlyphs(bool on) {
  keepDrawn_ = on;
  if (!on) drawn_.clear();
}

void BitmapFont::drawGlyph(Canvas& canvas, char32_t cp, double size, bool bold, double x,
                           double baseline, Rgb color) {
  const auto it = desc_.glyphs.find(cp);
  if (it == desc_.glyphs.end()) return;
  const BitmapGlyph& g = it->second;
  if (g.width == 0 || g.height == 0) return;
  const double s = scale(size);
  const double top = baseline - desc_.base * s + g.yoffset * s;
  const double left = x + g.xoffset * s;
  if (!std::isfinite(left) || !std::isfinite(top) || !(s > 0) || !std::isfinite(s)) return;
  // The glyph is drawn as it would be at (left, top), into a picture of its own whose origin is
  // the whole pixel at or left of and above that point.
  const double x0 = std::floor(left), y0 = std::floor(top);
  const DrawnKey key{cp, bold, color, size, left - x0, top - y0};
  auto drawn = drawn_.find(key);
  if (drawn == drawn_.end()) {
    const double w = g.width * s + (bold ? boldShift(size) : 0.0), h = g.height * s;
    // A glyph far larger than any text (a malformed font or size) is drawn as it stands.
    if (!keepDrawn_ || !(w + 2 < 4096) || !(h + 2 < 4096)) {
      drawBitmap(canvas, page_, g.x, g.y, g.width, g.height, left, top, g.width * s, g.height * s,
                 color);
      if (bold)
        drawBitmap(canvas, page_, g.x, g.y, g.width, g.height, left + boldShift(size), top,
                   g.width * s, g.height * s, color);
      return;
    }
    if (drawn_.size() >= kMaxDrawnGlyphs) drawn_.clear();
    Canvas alone(int(std::ceil(key.fx + w)) + 1, int(std::ceil(key.fy + h)) + 1);
    drawBitmap(alone, page_, g.x, g.y, g.width, g.height, key.fx, key.fy, g.width * s, g.height * s,
               color);
    if (bold)
      drawBitmap(alone, page_, g.x, g.y, g.width, g.height, key.fx + boldShift(size), key.fy,
                 g.width * s, g.height * s, color);
    Bitmap picture;
    picture.width = alone.width();
    picture.height = alone.height();
    picture.rgba = std::move(alone.pixels());
    drawn = drawn_.emplace(key, std::move(picture)).first;
  }
  const Bitmap& picture = drawn->second;
  drawBitmap(canvas, picture, 0, 0, picture.width, picture.height, x0, y0, picture.width,
             picture.height, 0xFFFFFF);
}

bool loadBitmapFile(const std::string& path, Bitmap& out, std::string* error) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    if (error) *error = IMG_GetError();
    return false;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) {
    if (error) *error = SDL_GetError();
    return false;
  }
  out.width = rgba->w;
  out.height = rgba->h;
  out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < out.height; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) +
                      static_cast<std::ptrdiff_t>(y) * rgba->pitch;
    std::uint8_t* dst =
        &out.rgba[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) * 4];
    for (int x = 0; x < out.width; ++x) {
      const unsigned a = row[x * 4 + 3];
      for (int c = 0; c < 3; ++c)
        dst[x * 4 + c] = static_cast<std::uint8_t>((row[x * 4 + c] * a + 127) / 255);
      dst[x * 4 + 3] = static_cast<std::uint8_t>(a);
    }
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

}  // namespace eng
