#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/text/TextLayout.h"
#include "engine/text/TextRaster.h"
#include "engine/text/Utf8.h"
#include "tests/engine_app/TestFonts.h"

namespace eng {
namespace {

class TextLayoutTest : public ::testing::Test {
 protected:
  TextLayout lay(const std::string& text, double w, double h, HAlign ha = HAlign::Left,
                 VAlign va = VAlign::Top, AutoSize as = AutoSize::None, double size = 20) {
    TextStyle s;
    s.font = font_.get();
    s.fallback = hangul_.get();
    s.size = size;
    return layoutText(utf8::decode(text), s, w, h, ha, va, as);
  }
  std::unique_ptr<BitmapFont> font_ = testfonts::blockFont();
  std::unique_ptr<TrueTypeFace> hangul_ = TrueTypeFace::load(testfonts::kNanumGothic);
};

TEST_F(TextLayoutTest, AlignsTheLinesInTheBox) {
  struct Case {
    HAlign h;
    VAlign v;
    double x, y;
  } cases[] = {
      {HAlign::Left, VAlign::Top, 0, 0},       {HAlign::Center, VAlign::Center, 25, 40},
      {HAlign::Right, VAlign::Bottom, 50, 80}, {HAlign::Center, VAlign::Top, 25, 0},
      {HAlign::Left, VAlign::Bottom, 0, 80},
  };
  for (const Case& c : cases) {
    const TextLayout l = lay("AB CD", 100, 100, c.h, c.v);
    EXPECT_EQ(l.lines, 1);
    EXPECT_DOUBLE_EQ(l.bounds.x, c.x);
    EXPECT_DOUBLE_EQ(l.bounds.y, c.y);
    EXPECT_DOUBLE_EQ(l.bounds.width, 50);
    EXPECT_DOUBLE_EQ(l.bounds.height, 20);
    ASSERT_EQ(l.glyphs.size(), 4u);  // the space is not a glyph
    EXPECT_DOUBLE_EQ(l.glyphs[0].x, c.x);
    EXPECT_DOUBLE_EQ(l.glyphs[2].x, c.x + 30);
    EXPECT_DOUBLE_EQ(l.glyphs[0].baseline, c.y + 16);
  }
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndBreaksOverlongWords) {
  struct Case {
    const char* text;
    double width;
    int lines;
    double widest;
  } cases[] = {
      {"AAAA BBBB", 60, 2, 40},                         // the second word moves down
      {"AAA BB", 60, 1, 60},                            // exactly full still fits
      {"AAAAAAAA", 30, 3, 30},                          // a word wider than the line is cut
      {"AB  CD", 25, 2, 20},                            // spaces at the break vanish
      {"A\n\nB", 100, 3, 10},                           // explicit breaks, an empty line kept
      {"A\r\nB", 100, 2, 10},   {"AB   ", 100, 1, 20},  // trailing spaces take no width
      {"", 100, 0, 0},
  };
  for (const Case& c : cases) {
    const TextLayout l = lay(c.text, c.width, 200);
    EXPECT_EQ(l.lines, c.lines) << c.text;
    EXPECT_DOUBLE_EQ(l.bounds.width, c.widest) << c.text;
    EXPECT_DOUBLE_EQ(l.bounds.height, c.lines * 20.0) << c.text;
  }
  // The right edge of a centred wrapped line ignores the space it broke at.
  const TextLayout centred = lay("AB  CD", 25, 200, HAlign::Right);
  ASSERT_EQ(centred.glyphs.size(), 4u);
  EXPECT_DOUBLE_EQ(centred.glyphs[1].x, 15);  // "AB" ends at 25
  EXPECT_DOUBLE_EQ(centred.glyphs[2].baseline, 36);
}

TEST_F(TextLayoutTest, AutoSizeFollowsTheTextOnTheChosenSides) {
  struct Case {
    AutoSize mode;
    double w, h;
    int lines;
  } cases[] = {
      {AutoSize::None, 30, 30, 2},        // box kept, text wraps
      {AutoSize::Horizontal, 50, 30, 1},  // no wrap, width follows
      {AutoSize::Vertical, 30, 40, 2},    // wraps, height follows
      {AutoSize::Both, 50, 20, 1},
  };
  for (const Case& c : cases) {
    const TextLayout l = lay("AB CD", 30, 30, HAlign::Center, VAlign::Center, c.mode);
    EXPECT_DOUBLE_EQ(l.width, c.w);
    EXPECT_DOUBLE_EQ(l.height, c.h);
    EXPECT_EQ(l.lines, c.lines);
  }
  // Half the nominal size halves every measure.
  const TextLayout small = lay("AB", 100, 100, HAlign::Left, VAlign::Top, AutoSize::Both, 10);
  EXPECT_DOUBLE_EQ(small.width, 10);
  EXPECT_DOUBLE_EQ(small.height, 10);
}

TEST_F(TextLayoutTest, GlyphsTheBitmapFontLacksComeFromTheFallbackFace) {
  ASSERT_TRUE(hangul_);
  const TextLayout l = lay("A한B", 500, 100);
  ASSERT_EQ(l.glyphs.size(), 3u);
  EXPECT_EQ(l.glyphs[0].font, font_.get());
  EXPECT_EQ(l.glyphs[1].font, hangul_.get());
  EXPECT_EQ(l.glyphs[2].font, font_.get());
  EXPECT_GT(l.glyphs[2].x, 10 + 10);  // the Hangul glyph took its own advance
  // Drawn, the Hangul syllable leaves ink between the two blocks.
  TextStyle s{font_.get(), hangul_.get(), 20, false};
  const TextImage img = rasterizeText(l, s);
  ASSERT_FALSE(img.canvas.empty());
  int ink = 0;
  const int from = static_cast<int>(l.glyphs[1].x) - img.x + 2,
            to = static_cast<int>(l.glyphs[2].x) - img.x - 2;
  for (int y = 0; y < img.canvas.height(); ++y) {
    for (int x = from; x < to; ++x)
      ink += img.canvas.pixels()[(y * img.canvas.width() + x) * 4 + 3] > 128;
  }
  EXPECT_GT(ink, 20);
}

// A field whose text changes is laid out and drawn again into the buffers of its last text.
TEST_F(TextLayoutTest, ATextLaidOutAndDrawnIntoKeptBuffersLooksAsDrawnAfresh) {
  const TextStyle s{font_.get(), hangul_.get(), 20, false};
  TextLayout kept;
  TextImage img;
  std::u32string codePoints;
  for (const char* text : {"AB CD\nABCD AB", "A한", "", "DC BA"}) {
    utf8::decode(text, codePoints);
    layoutText(codePoints, s, 120, 60, HAlign::Center, VAlign::Center, AutoSize::None, kept);
    rasterizeText(kept, s, 1.5, img);
    const TextLayout fresh = lay(text, 120, 60, HAlign::Center, VAlign::Center);
    const TextImage drawn = rasterizeText(fresh, s, 1.5);
    EXPECT_EQ(kept.lines, fresh.lines) << text;
    EXPECT_EQ(kept.glyphs.size(), fresh.glyphs.size()) << text;
    EXPECT_DOUBLE_EQ(kept.bounds.width, fresh.bounds.width) << text;
    EXPECT_EQ(img.x, drawn.x) << text;
    EXPECT_EQ(img.y, drawn.y) << text;
    EXPECT_EQ(img.canvas.width(), drawn.canvas.width()) << text;
    EXPECT_EQ(img.canvas.height(), drawn.canvas.height()) << text;
    EXPECT_EQ(img.canvas.pixels(), drawn.canvas.pixels()) << text;
    EXPECT_EQ(img.canvas.toPixels().data, drawn.canvas.toPixels().data) << text;
  }
}

TEST(Utf8Test, DecodesTextAndReplacesBrokenBytes) {
  EXPECT_EQ(utf8::decode("A한"), std::u32string(U"A한"));
  EXPECT_EQ(utf8::decode("\xED\x95"), std::u32string(U"\uFFFD\uFFFD"));            // cut short
  EXPECT_EQ(utf8::decode("\xC0\xAF"), std::u32string(U"\uFFFD\uFFFD"));            // overlong "/"
  EXPECT_EQ(utf8::decode("\xED\xA0\x80"), std::u32string(U"\uFFFD\uFFFD\uFFFD"));  // surrogate
  EXPECT_EQ(utf8::encode(U'한'), "한");
}

TEST(BitmapFontTest, ParsesTheDescriptorAndRefusesBrokenOnes) {
  const auto d = BitmapFontDescriptor::parse(testfonts::blockFontXml());
  ASSERT_TRUE(d);
  EXPECT_EQ(d->size, 20);
  EXPECT_EQ(d->lineHeight, 20);
  EXPECT_EQ(d->base, 16);
  EXPECT_EQ(d->pageFile, "block.png");
  EXPECT_EQ(d->glyphs.at(U'A').xadvance, 10);
  EXPECT_EQ(d->glyphs.size(), 37u);

  const char* broken[] = {
      "not xml <",
      "<font/>",  // no common, no page, no glyphs
      "<font><common lineHeight=\"20\" pages=\"2\"/><pages><page file=\"a.png\"/></pages>"
      "<chars><char id=\"65\"/></chars></font>",
      "<font><common lineHeight=\"20\"/><pages><page file=\"a.png\"/></pages><chars/></font>",
  };
  for (const char* xml : broken) {
    std::string error;
    EXPECT_FALSE(BitmapFontDescriptor::parse(xml, &error)) << xml;
    EXPECT_FALSE(error.empty());
  }
}

TEST(BitmapFontTest, LoadsTheDescriptorWithThePageBesideIt) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("bmfont_" + std::to_string(::getpid()));
  fs::create_directories(dir / "fonts");
  SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 64, 16, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(page, nullptr, 0xFFFFFFFFu);
  IMG_SavePNG(page, (dir / "fonts" / "block.png").c_str());
  IMG_SavePNG(page, (dir / "outside.png").c_str());
  SDL_FreeSurface(page);
  auto write = [&](const char* name, const std::string& pageFile) {
    std::string xml = testfonts::blockFontXml();
    const std::string from = "file=\"block.png\"";
    xml.replace(xml.find(from), from.size(), "file=\"" + pageFile + "\"");
    std::ofstream(dir / "fonts" / name) << xml;
    return (dir / "fonts" / name).string();
  };
  auto font = BitmapFont::load(write("good.fnt", "block.png"));
  ASSERT_TRUE(font);
  EXPECT_TRUE(font->hasGlyph(U'Q'));
  EXPECT_FALSE(font->hasGlyph(U'q'));
  // A page that is missing, or that lies outside the font's folder, is refused.
  EXPECT_FALSE(BitmapFont::load(write("missing.fnt", "nothing.png")));
  EXPECT_FALSE(BitmapFont::load(write("escape.fnt", "../outside.png")));
  EXPECT_FALSE(BitmapFont::load(write("absolute.fnt", (dir / "outside.png").string())));
  EXPECT_FALSE(BitmapFont::load((dir / "none.fnt").string()));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace eng

TEST(BitmapFontTest, GlyphsCopiedFromKeptPicturesLookAsDrawnFromThePage) {
  // A page with soft edges, glyphs drawn at a scaled size and sub-pixel positions, overlapping,
  // plain and bold; twice, so the second round copies kept pictures.
  auto font = testfonts::blockFont();
  auto plain = testfonts::blockFont();
  plain->setKeepDrawnGlyphs(false);
  eng::Bitmap page;
  page.width = 64;
  page.height = 16;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) {
      const auto a = static_cast<std::uint8_t>(std::min(255, (x % 8) * 40 + y * 9));
      page.rgba.insert(page.rgba.end(), {a, static_cast<std::uint8_t>(a / 2), a, a});
    }
  font = std::make_unique<eng::BitmapFont>(font->descriptor(), page);
  plain = std::make_unique<eng::BitmapFont>(plain->descriptor(), page);
  plain->setKeepDrawnGlyphs(false);
  for (int round = 0; round < 2; ++round) {
    eng::Canvas kept(120, 40), drawn(120, 40);
    double x = 3.3;
    for (char32_t c : std::u32string(U"A1B2A1")) {
      for (eng::BitmapFont* f : {font.get(), plain.get()}) {
        eng::Canvas& canvas = f == font.get() ? kept : drawn;
        f->drawGlyph(canvas, c, 27.3, c == U'B', x, 25.6, 0xFFE080);
      }
      x += 11.7;  // less than a glyph: neighbours overlap
    }
    int worst = 0;
    for (std::size_t i = 0; i < kept.pixels().size(); ++i)
      worst = std::max(worst, std::abs(int(kept.pixels()[i]) - int(drawn.pixels()[i])));
    EXPECT_LE(worst, 1) << "round " << round;  // the rounding of one more blend step
    EXPECT_GT(drawn.inkExtent().width, 60);
  }
}
