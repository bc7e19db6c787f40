#include <stb/stb_rect_pack.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "Steps.h"
#include "core/Catalog.h"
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

// Draws printable ASCII into one page and writes NAME.png + NAME.fnt (BMFont XML).
void bitmapFont(Package& pkg, const std::string& name, bool outlined) {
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
  for (int ch = 32; ch <= 126; ++ch) {
    std::string s(1, static_cast<char>(ch));
    TextExtent e = measureText(s, st);
    Glyph g;
    g.id = ch;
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
  const std::pair<int, int> pages[] = {{256, 256},  {512, 256},   {512, 512},
                                       {1024, 512}, {1024, 1024}, {2048, 1024}};
  int pageW = 0, pageH = 0;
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
    if (stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size())) == 1) break;
  }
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
  writePng(page, pkg.place("fonts/" + name + ".png").string());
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
  x << "  <pages>\n    <page id=\"0\" file=\"" << name << ".png\"/>\n  </pages>\n";
  x << "  <chars count=\"" << glyphs.size() << "\">\n";
  for (const auto& g : glyphs) {
    bool blank = g.id == 32 || g.image.width() <= 1;
    x << "    <char id=\"" << g.id << "\" x=\"" << (blank ? 0 : g.x) << "\" y=\""
      << (blank ? 0 : g.y) << "\" width=\"" << (blank ? 0 : g.image.width()) << "\" height=\""
      << (blank ? 0 : g.image.height()) << "\" xoffset=\"" << g.xoffset << "\" yoffset=\""
      << g.yoffset << "\" xadvance=\"" << g.xadvance << "\" page=\"0\" chnl=\"15\"/>\n";
  }
  x << "  </chars>\n  <kernings count=\"0\"/>\n</font>\n";
  pkg.write("fonts/" + name + ".fnt", x.str());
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
