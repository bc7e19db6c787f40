#include <glib.h>
#include <stb/stb_rect_pack.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>

#include "Steps.h"
#include "core/Catalog.h"
#include "core/Languages.h"
#include "core/Package.h"
#include "core/Text.h"

namespace gen {

namespace {

const char* kNanumDir = "/usr/share/fonts/truetype/nanum";

struct Glyph {
  int id = 0;
  Surface image;
  int xoffset = 0, yoffset = 0, xadvance = 0;
  int x = 0, y = 0;
};

// Every character beyond printable ASCII that a language's translations use, in order.
std::set<gunichar> charactersOf(const Language& language) {
  std::set<gunichar> out;
  language.catalog.forEachTranslation([&](const std::string& text) {
    if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return;
    for (const char* p = text.data(); p < text.data() + text.size(); p = g_utf8_next_char(p)) {
      const gunichar c = g_utf8_get_char(p);
      if (c > 126 && g_unichar_isprint(c)) out.insert(c);
    }
  });
  return out;
}

std::string utf8Of(gunichar c) {
  char bytes[8] = {};
  const int n = g_unichar_to_utf8(c, bytes);
  return std::string(bytes, static_cast<size_t>(n));
}

// Draws printable ASCII and the extra characters into one page and writes FILE.png + FILE.fnt
// (BMFont XML) for the font NAME.
void bitmapFont(Package& pkg, const std::string& name, bool outlined,
                const std::set<gunichar>& extra = {}, const std::string& file = "") {
  const std::string stem = file.empty() ? name : file;
  TextStyle st;
  st.face = outlined ? Face::RoundHeavy : Face::RoundBold;
  st.size = 64;
  st.fill = Color{1, 1, 1, 1};
  double pad = 2;
  if (outlined) {
    st.outline = Color::hex(0x2A2036);
    st.outlineWidth = 5;
    st.shadow = Color::hex(0x2A2036);
    st.shadowDy = 3;
    pad = 5 + 2;
  }
  TextExtent line = measureText("Hg", st);
  std::vector<Glyph> glyphs;
  std::vector<gunichar> characters;
  for (gunichar ch = 32; ch <= 126; ++ch) characters.push_back(ch);
  characters.insert(characters.end(), extra.begin(), extra.end());
  for (const gunichar ch : characters) {
    const std::string s = utf8Of(ch);
    TextExtent e = measureText(s, st);
    Glyph g;
    g.id = static_cast<int>(ch);
    // The outline widens every glyph a little; the advance follows so outlines do not crowd.
    g.xadvance = static_cast<int>(std::lround(e.width + (outlined ? st.outlineWidth : 0)));
    if (ch == 32 || e.inkW <= 0) {
      g.image = Surface(1, 1);
      glyphs.push_back(std::move(g));
      continue;
    }
    double x0 = std::floor(e.inkX - pad), y0 = std::floor(e.inkY - pad);
    double x1 = std::ceil(e.inkX + e.inkW + pad),
           y1 = std::ceil(e.inkY + e.inkH + pad + st.shadowDy);
    int w = static_cast<int>(x1 - x0) + (outlined ? 3 : 0), h = static_cast<int>(y1 - y0);
    g.image = Surface(w, h);
    {
      Context c(g.image);
      drawTextAt(c, s, st, -x0 + (outlined ? st.outlineWidth * 0.5 : 0), -y0);
    }
    g.xoffset = static_cast<int>(x0);
    g.yoffset = static_cast<int>(y0);
    glyphs.push_back(std::move(g));
  }
  const std::pair<int, int> pages[] = {{256, 256},   {512, 256},   {512, 512},  {1024, 512},
                                       {1024, 1024}, {2048, 1024}, {2048, 2048}};
  int pageW = 0, pageH = 0;
  bool packed = false;
  std::vector<stbrp_rect> rects(glyphs.size());
  for (auto [pw, ph] : pages) {
    pageW = pw;
    pageH = ph;
    for (size_t i = 0; i < glyphs.size(); ++i) {
      rects[i] = {};
      rects[i].id = static_cast<int>(i);
      rects[i].w = glyphs[i].image.width() + 2;
      rects[i].h = glyphs[i].image.height() + 2;
    }
    stbrp_context ctx;
    std::vector<stbrp_node> nodes(pageW);
    stbrp_init_target(&ctx, pageW, pageH, nodes.data(), pageW);
    packed = stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())) == 1;
    if (packed) break;
  }
  if (!packed)
    throw std::runtime_error("fonts: the " + std::to_string(glyphs.size()) + " glyphs of " + stem +
                             " do not fit one page");
  Surface page(pageW, pageH);
  {
    Context c(page);
    for (const auto& r : rects) {
      Glyph& g = glyphs[static_cast<size_t>(r.id)];
      g.x = r.x + 1;
      g.y = r.y + 1;
      cairo_set_source_surface(c, g.image.get(), g.x, g.y);
      cairo_paint(c);
    }
  }
  writePng(page, pkg.place("fonts/" + stem + ".png").string());
  std::ostringstream x;
  x << "<?xml version=\"1.0\"?>\n<font>\n";
  x << "  <info face=\"" << name << "\" size=\"64\" bold=\"" << (outlined ? 1 : 0)
    << "\" italic=\"0\" charset=\"\" unicode=\"1\" stretchH=\"100\" smooth=\"1\" aa=\"1\" "
       "padding=\"0,0,0,0\""
       " spacing=\"2,2\" outline=\""
    << (outlined ? 5 : 0) << "\"/>\n";
  x << "  <common lineHeight=\"" << std::lround(line.height) << "\" base=\""
    << std::lround(line.baseline) << "\" scaleW=\"" << pageW << "\" scaleH=\"" << pageH
    << "\" pages=\"1\" packed=\"0\"/>\n";
  x << "  <pages>\n    <page id=\"0\" file=\"" << stem << ".png\"/>\n  </pages>\n";
  x << "  <chars count=\"" << glyphs.size() << "\">\n";
  for (const auto& g : glyphs) {
    bool blank = g.id == 32 || g.image.width() <= 1;
    x << "    <char id=\"" << g.id << "\" x=\"" << (blank ? 0 : g.x) << "\" y=\""
      << (blank ? 0 : g.y) << "\" width=\"" << (blank ? 0 : g.image.width()) << "\" height=\""
      << (blank ? 0 : g.image.height()) << "\" xoffset=\"" << g.xoffset << "\" yoffset=\""
      << g.yoffset << "\" xadvance=\"" << g.xadvance << "\" page=\"0\" chnl=\"15\"/>\n";
  }
  x << "  </chars>\n  <kernings count=\"0\"/>\n</font>\n";
  pkg.write("fonts/" + stem + ".fnt", x.str());
}

}  // namespace

void runFonts(Package& pkg, const Catalog& catalog, std::vector<std::string>& problems) {
  for (const auto& f : catalog.json().at("fonts").at("bitmap")) {
    std::string n = f.at("name");
    if (n != "stroke" && n != "plain") {
      problems.push_back("fonts: no drawing for bitmap font " + n);
      continue;
    }
    bitmapFont(pkg, n, n == "stroke");
    // A language written beyond ASCII gets the font once more with its own characters, under
    // the font's name in that language ("stroke@ko"), which the game loads when it speaks it.
    for (const Language& language : languages()) {
      const std::set<gunichar> extra = charactersOf(language);
      if (!extra.empty()) bitmapFont(pkg, n, n == "stroke", extra, localizedName(n, language.code));
    }
  }
  for (const auto& f : catalog.json().at("fonts").at("truetype")) {
    std::string n = f.at("name"), src = f.at("source");
    std::filesystem::path from = std::filesystem::path(kNanumDir) / src;
    if (!std::filesystem::exists(from)) {
      problems.push_back("fonts: " + from.string() + " is missing (Debian package fonts-nanum)");
      continue;
    }
    pkg.write("fonts/" + n + ".ttf", readFile(from));
  }
  // The Nanum faces are under the SIL Open Font License, which must travel with them.
  const std::filesystem::path licence = "/usr/share/doc/fonts-nanum/copyright";
  if (std::filesystem::exists(licence))
    pkg.write("fonts/NANUM-LICENSE.txt", readFile(licence));
  else
    problems.push_back("fonts: " + licence.string() +
                       " (the fonts' licence) is missing (Debian package fonts-nanum)");
}

}  // namespace gen
