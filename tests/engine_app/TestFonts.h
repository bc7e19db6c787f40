#pragma once
// Fonts for the text tests: a synthetic bitmap font with round measures (every glyph 10 wide
// at size 20, lines 20 high, baseline at 16) and the Korean TrueType face of the machine.
#include <memory>
#include <string>

#include "engine/text/BitmapFont.h"
#include "engine/text/TrueTypeFace.h"

namespace testfonts {

inline const char* kNanumGothic = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";

// Capital letters, digits and space; glyphs are solid white blocks 8 x 12.
inline std::string blockFontXml() {
  std::string xml =
      "<font><info face=\"block\" size=\"20\"/>"
      "<common lineHeight=\"20\" base=\"16\" scaleW=\"64\" scaleH=\"16\" pages=\"1\"/>"
      "<pages><page id=\"0\" file=\"block.png\"/></pages><chars>"
      "<char id=\"32\" x=\"0\" y=\"0\" width=\"0\" height=\"0\" xoffset=\"0\" yoffset=\"0\" "
      "xadvance=\"10\"/>";
  auto glyph = [&xml](int id) {
    xml += "<char id=\"" + std::to_string(id) +
           "\" x=\"0\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"1\" yoffset=\"4\" "
           "xadvance=\"10\"/>";
  };
  for (int c = 'A'; c <= 'Z'; ++c) glyph(c);
  for (int c = '0'; c <= '9'; ++c) glyph(c);
  xml += "</chars><kernings count=\"0\"/></font>";
  return xml;
}

inline std::unique_ptr<eng::BitmapFont> blockFont() {
  auto desc = eng::BitmapFontDescriptor::parse(blockFontXml());
  eng::Bitmap page;
  page.width = 64;
  page.height = 16;
  page.rgba.assign(64 * 16 * 4, 255);
  return std::make_unique<eng::BitmapFont>(std::move(*desc), std::move(page));
}

}  // namespace testfonts
