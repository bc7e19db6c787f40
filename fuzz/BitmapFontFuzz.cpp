// A bitmap font descriptor (BMFont XML): parsed, then every glyph measured and drawn from a
// small page at a few sizes, with kerning, as a text field would.
#include <string>
#include <vector>

#include "engine/text/BitmapFont.h"
#include "engine/text/Canvas.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  auto descriptor = eng::BitmapFontDescriptor::parse(std::string(fuzz::textOf(data, size)), &why);
  FUZZ_CHECK(descriptor.has_value() || !why.empty());
  if (!descriptor) return 0;

  std::vector<char32_t> codes;
  for (const auto& [code, glyph] : descriptor->glyphs) {
    if (codes.size() == 32) break;
    codes.push_back(code);
  }
  // The page image is whatever the file beside the descriptor holds: its size need not match.
  eng::Bitmap page;
  page.width = 16;
  page.height = 16;
  page.rgba.assign(16 * 16 * 4, 0xff);
  eng::BitmapFont font(std::move(*descriptor), std::move(page));
  eng::Canvas canvas(48, 32);
  for (double em : {0.0, 1.0, 24.0, 1e6}) {
    for (bool bold : {false, true}) {
      const eng::LineMetrics metrics = font.lineMetrics(em, bold);
      double x = 0;
      char32_t previous = 0;
      for (char32_t code : codes) {
        FUZZ_CHECK(font.hasGlyph(code));
        if (previous != 0) x += font.kerning(previous, code, em, bold);
        if (em < 100) font.drawGlyph(canvas, code, em, bold, x, metrics.ascent, 0x112233);
        x += font.advance(code, em, bold);
        previous = code;
      }
      (void)font.advance(0x10FFFF, em, bold);  // a code the font lacks
    }
  }
  return 0;
}
