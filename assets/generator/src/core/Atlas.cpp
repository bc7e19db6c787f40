#include "core/Atlas.h"

#include "core/Languages.h"
#include "core/Package.h"
#include "core/Text.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>

namespace gen {

namespace {
constexpr int kPad = 2;  // transparent or extruded border around every rectangle

struct Trimmed {
  const std::string* name = nullptr;
  Surface image;                                       // the trimmed picture
  int frameX = 0, frameY = 0, frameW = 0, frameH = 0;  // untrimmed frame, offsets <= 0
  bool framed = false;
  Pivot pivot;
  int rect = -1;  // index of the packed rectangle it uses
};

Surface crop(const Surface& s, int x, int y, int w, int h) {
  Surface out(w, h);
  Context c(out);
  cairo_set_source_surface(c, s.get(), -x, -y);
  cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
  cairo_paint(c);
  return out;
}

std::string num(double v) {
  if (std::fabs(v - std::round(v)) < 1e-9)
    return std::to_string(static_cast<long long>(std::llround(v)));
  std::ostringstream o;
  o.precision(6);
  o << v;
  return o.str();
}
}  // namespace

std::string xmlEscape(const std::string& s) {
  std::string o;
  for (char c : s) {
    switch (c) {
      case '&':
        o += "&amp;";
        break;
      case '<':
        o += "&lt;";
        break;
      case '>':
        o += "&gt;";
        break;
      case '"':
        o += "&quot;";
        break;
      default:
        o += c;
    }
  }
  return o;
}

void Atlas::add(const std::string& picture, Surface image, bool trim, Pivot pivot) {
  if (has(picture))
    throw std::runtime_error("atlas " + name_ + ": picture " + picture + " added twice");
  entries_.push_back({picture, std::move(image), trim, pivot});
}

void Atlas::addWords(const std::string& picture, const std::string& words,
                     const std::function<Surface(const std::string& words)>& draw) {
  add(picture, draw(words));
  for (const Language& language : languages())
    if (const std::string* own = language.catalog.find(words))
      add(localizedName(picture, language.code), draw(*own));
}

void Atlas::addFrames(const std::string& prefix, std::vector<Surface> frames, Pivot pivot) {
  for (size_t i = 0; i < frames.size(); ++i) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, "%04zu", i);
    add(prefix + suffix, std::move(frames[i]), true, pivot);
  }
}

std::vector<std::string> Atlas::names() const {
  std::vector<std::string> n;
  for (const auto& e : entries_) n.push_back(e.name);
  std::sort(n.begin(), n.end());
  return n;
}

bool Atlas::has(const std::string& picture) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.name == picture; });
}

const Surface& Atlas::picture(const std::string& n) const {
  for (const auto& e : entries_)
    if (e.name == n) return e.image;
  throw std::runtime_error("atlas " + name_ + " has no picture " + n);
}

Atlas::Packed Atlas::pack(const std::string& imagePath) const {
  // Trim, then share identical pictures so repeated frames cost nothing.
  std::vector<Trimmed> items;
  items.reserve(entries_.size());
  for (const auto& e : entries_) {
    Trimmed t;
    t.name = &e.name;
    t.pivot = e.pivot;
    int bx = 0, by = 0, bw = e.image.width(), bh = e.image.height();
    if (e.trim && !e.image.opaqueBounds(bx, by, bw, bh)) {
      bx = by = 0;
      bw = bh = 1;
    }
    if (e.trim && (bx != 0 || by != 0 || bw != e.image.width() || bh != e.image.height())) {
      t.image = crop(e.image, bx, by, bw, bh);
      t.framed = true;
    } else {
      t.image = e.image.copy();
      t.framed = e.trim || e.pivot.set;
    }
    t.frameX = -bx;
    t.frameY = -by;
    t.frameW = e.image.width();
    t.frameH = e.image.height();
    items.push_back(std::move(t));
  }
  std::vector<size_t> owner;  // per rectangle: the item that holds its pixels
  std::multimap<uint64_t, size_t> byHash;
  for (size_t i = 0; i < items.size(); ++i) {
    uint64_t h = items[i].image.pixelHash();
    auto range = byHash.equal_range(h);
    for (auto it = range.first; it != range.second; ++it) {
      if (items[owner[static_cast<size_t>(items[it->second].rect)]].image.samePixels(
              items[i].image)) {
        items[i].rect = items[it->second].rect;
        break;
      }
    }
    if (items[i].rect < 0) {
      items[i].rect = static_cast<int>(owner.size());
      owner.push_back(i);
      byHash.emplace(h, i);
    }
  }

  // Smallest sheet (by area) that holds every rectangle.
  std::vector<std::pair<int, int>> sizes;
  for (int w = 64; w <= 4096; w *= 2)
    for (int h = 64; h <= 4096; h *= 2)
      if (w >= h / 2 && h >= w / 4) sizes.push_back({w, h});
  std::stable_sort(sizes.begin(), sizes.end(), [](auto a, auto b) {
    long long aa = 1LL * a.first * a.second, bb = 1LL * b.first * b.second;
    if (aa != bb) return aa < bb;
    // Equal areas: the squarer sheet, then the wider one.
    int ma = std::max(a.first, a.second), mb = std::max(b.first, b.second);
    if (ma != mb) return ma < mb;
    return a.first > b.first;
  });
  std::vector<stbrp_rect> rects(owner.size());
  int sheetW = 0, sheetH = 0;
  for (auto [w, h] : sizes) {
    for (size_t r = 0; r < owner.size(); ++r) {
      rects[r] = {};
      rects[r].id = static_cast<int>(r);
      rects[r].w = items[owner[r]].image.width() + 2 * kPad;
      rects[r].h = items[owner[r]].image.height() + 2 * kPad;
    }
    stbrp_context ctx;
    std::vector<stbrp_node> nodes(static_cast<size_t>(w));
    stbrp_init_target(&ctx, w, h, nodes.data(), w);
    if (stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())) == 1) {
      sheetW = w;
      sheetH = h;
      break;
    }
  }
  if (sheetW == 0) throw std::runtime_error("atlas " + name_ + " does not fit 4096x4096");
  std::sort(rects.begin(), rects.end(),
            [](const stbrp_rect& a, const stbrp_rect& b) { return a.id < b.id; });

  Packed out;
  out.image = Surface(sheetW, sheetH);
  {
    Context c(out.image);
    cairo_set_operator(c, CAIRO_OPERATOR_SOURCE);
    for (size_t r = 0; r < owner.size(); ++r) {
      const Surface& img = items[owner[r]].image;
      double x = rects[r].x + kPad, y = rects[r].y + kPad;
      // Extrude the edge pixels by one so filtering at the border never samples a neighbour.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          if (dx == 0 && dy == 0) continue;
          cairo_save(c);
          cairo_rectangle(c, x + std::min(dx, 0), y + std::min(dy, 0), img.width() + std::abs(dx),
                          img.height() + std::abs(dy));
          cairo_clip(c);
          cairo_set_source_surface(c, img.get(), x + dx, y + dy);
          cairo_paint(c);
          cairo_restore(c);
        }
      cairo_set_source_surface(c, img.get(), x, y);
      cairo_rectangle(c, x, y, img.width(), img.height());
      cairo_fill(c);
    }
  }

  std::vector<size_t> order(items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&](size_t a, size_t b) { return *items[a].name < *items[b].name; });
  std::ostringstream x;
  x << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  x << "<TextureAtlas imagePath=\"" << xmlEscape(imagePath) << "\">\n";
  for (size_t i : order) {
    const Trimmed& t = items[i];
    const stbrp_rect& r = rects[static_cast<size_t>(t.rect)];
    x << "  <SubTexture name=\"" << xmlEscape(*t.name) << "\" x=\"" << r.x + kPad << "\" y=\""
      << r.y + kPad << "\" width=\"" << t.image.width() << "\" height=\"" << t.image.height()
      << "\"";
    if (t.framed)
      x << " frameX=\"" << t.frameX << "\" frameY=\"" << t.frameY << "\" frameWidth=\"" << t.frameW
        << "\" frameHeight=\"" << t.frameH << "\"";
    if (t.pivot.set)
      x << " pivotX=\"" << num(t.pivot.x) << "\" pivotY=\"" << num(t.pivot.y) << "\"";
    x << "/>\n";
  }
  x << "</TextureAtlas>\n";
  out.xml = x.str();
  out.pictures = static_cast<int>(items.size());
  out.uniqueRects = static_cast<int>(owner.size());
  return out;
}

std::vector<uint8_t> encodeAtf(const Surface& s) {
  std::vector<uint8_t> px = s.straightRgba();
  uLongf bound = compressBound(static_cast<uLong>(px.size()));
  std::vector<uint8_t> z(bound);
  if (compress2(z.data(), &bound, px.data(), static_cast<uLong>(px.size()), 9) != Z_OK)
    throw std::runtime_error("zlib compression failed");
  z.resize(bound);
  uint32_t crc = static_cast<uint32_t>(crc32(0L, px.data(), static_cast<uInt>(px.size())));
  std::vector<uint8_t> out;
  out.reserve(24 + z.size());
  auto u8 = [&](uint8_t v) { out.push_back(v); };
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  u8('P');
  u8('A');
  u8('T');
  u8('F');
  u8(1);  // version
  u8(1);  // RGBA8, straight alpha
  u8(1);  // zlib
  u8(0);
  u32(static_cast<uint32_t>(s.width()));
  u32(static_cast<uint32_t>(s.height()));
  u32(static_cast<uint32_t>(z.size()));
  u32(crc);
  out.insert(out.end(), z.begin(), z.end());
  return out;
}

void writeAtlas(Package& pkg, const Atlas& atlas, AtlasKind kind) {
  const std::string& n = atlas.name();
  if (kind == AtlasKind::Png) {
    Atlas::Packed p = atlas.pack(n + ".png");
    writePng(p.image, pkg.place("png/" + n + ".png").string());
    pkg.write("png/" + n + ".xml", p.xml);
  } else {
    Atlas::Packed p = atlas.pack(n + ".atf");
    std::vector<uint8_t> atf = encodeAtf(p.image);
    for (const char* dir : {"atf.d", "atf.e", "atf.p"}) {
      pkg.write(std::string(dir) + "/" + n + ".atf", atf);
      pkg.write(std::string(dir) + "/" + n + ".xml", p.xml);
    }
  }
}

}  // namespace gen

namespace gen {

void writeSheet(const Atlas& atlas, const std::string& path, int maxWidth) {
  std::vector<std::string> names = atlas.names();
  // Shelf layout.
  struct Place {
    double x, y;
  };
  std::vector<Place> places;
  double x = 10, y = 10, shelf = 0, width = 0;
  const double label = 16;
  for (const auto& n : names) {
    const Surface& s = atlas.picture(n);
    double w = std::max<double>(s.width(), 60), h = s.height() + label;
    if (x + w + 10 > maxWidth && x > 10) {
      x = 10;
      y += shelf + 10;
      shelf = 0;
    }
    places.push_back({x, y});
    x += w + 10;
    width = std::max(width, x);
    shelf = std::max(shelf, h);
  }
  int W = static_cast<int>(std::max(width, 100.0)), H = static_cast<int>(y + shelf + 10);
  Surface sheet(W, H);
  Context c(sheet);
  for (int ty = 0; ty < H; ty += 16)
    for (int tx = 0; tx < W; tx += 16) {
      bool odd = ((tx / 16) + (ty / 16)) % 2;
      cairo_rectangle(c, tx, ty, 16, 16);
      cairo_set_source_rgb(c, odd ? 0.62 : 0.7, odd ? 0.7 : 0.78, odd ? 0.78 : 0.86);
      cairo_fill(c);
    }
  TextStyle t;
  t.face = Face::Gothic;
  t.size = 11;
  t.fill = Color::hex(0x102030);
  for (size_t i = 0; i < names.size(); ++i) {
    const Surface& s = atlas.picture(names[i]);
    cairo_rectangle(c, places[i].x - 0.5, places[i].y - 0.5, s.width() + 1, s.height() + 1);
    cairo_set_source_rgba(c, 1, 1, 1, 0.35);
    cairo_set_line_width(c, 1);
    cairo_stroke(c);
    cairo_set_source_surface(c, s.get(), places[i].x, places[i].y);
    cairo_paint(c);
    drawTextAt(c, names[i], t, places[i].x, places[i].y + s.height() + 1);
  }
  writePng(sheet, path);
}

}  // namespace gen
